#include "CExcelRecordWBFORMAT.h"

#include <array>

namespace {

constexpr uint32_t kCodeOffset = 2;

// Excel's built-in number formats by index (en-US); empty where it has none.
constexpr std::array<const char16_t*, 50> kBuiltInCodes = {
    u"General",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"\"$\"#,##0_);(\"$\"#,##0)",
    u"\"$\"#,##0_);[Red](\"$\"#,##0)",
    u"\"$\"#,##0.00_);(\"$\"#,##0.00)",
    u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?\?/?\?",
    u"M/D/YYYY",
    u"D-MMM-YY",
    u"D-MMM",
    u"MMM-YY",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",
    u"h:mm:ss",
    u"M/D/YYYY h:mm",
    u"", u"", u"", u"", u"", u"", u"", // 23-29
    u"", u"", u"", u"", u"", u"", u"", // 30-36
    u"_(#,##0_);(#,##0)",
    u"_(#,##0_);[Red](#,##0)",
    u"_(#,##0.00_);(#,##0.00)",
    u"_(#,##0.00_);[Red](#,##0.00)",
    u"_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)",
    u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    u"_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)",
    u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)",
    u"mm:ss",
    u"[h]:mm:ss",
    u"mm:ss.0",
    u"##0.0E+0",
    u"@",
};

} // namespace

CExcelRecordWBFORMAT::CExcelRecordWBFORMAT(const uint8_t* body, uint32_t length) : m_Body(body, length)
{
}

std::u16string CExcelRecordWBFORMAT::GetFormatString() const
{
    // A code needs its 2-byte count and its option byte.
    if (m_Body.GetPayloadSize() <= kCodeOffset)
        return {};
    return m_Body.GetString(kCodeOffset, 2);
}

std::u16string CExcelRecordWBFORMAT::GetBuiltInCode(uint16_t index)
{
    return index < kBuiltInCodes.size() ? kBuiltInCodes[index] : u"";
}

std::u16string CExcelRecordWBFORMAT::GetFormatCode(const CExcelRecordWBFORMAT* first, uint16_t index)
{
    if (index < kFixedBuiltIns)
        return GetBuiltInCode(index);
    for (const CExcelRecordWBFORMAT* record = first; record; record = record->m_pNext)
        if (record->GetIndex() == index)
            return record->GetFormatString();
    return GetBuiltInCode(index);
}
