/*
 * Reads a NAME record's name from its body. The character count is at byte 3, a flag at byte 14
 * says whether each character takes one byte or two, and the characters start at byte 15. A
 * built-in name's single character is mapped to its English name.
 */
#include "CExcelRecordNAME.h"

#include <array>

namespace {

constexpr uint32_t kLengthOffset = 3;
constexpr uint32_t kFlagsOffset = 14;
constexpr uint32_t kCharsOffset = 15;

// A built-in name is stored as one character, this table's index.
constexpr std::array<const char16_t*, 14> kBuiltInNames = {
    u"Consolidate_Area", u"Auto_Open",     u"Auto_Close",      u"Extract",
    u"Database",         u"Criteria",      u"Print_Area",      u"Print_Titles",
    u"Recorder",         u"Data_Form",     u"Auto_Activate",   u"Auto_Deactivate",
    u"Sheet_Title",      u"_FilterDatabase",
};

} // namespace

CExcelRecordNAME::CExcelRecordNAME(const uint8_t* body, uint32_t length) : m_Body(body, length)
{
}

std::u16string CExcelRecordNAME::GetName() const
{
    const uint32_t count = m_Body.GetByte(kLengthOffset);
    const bool wide = (m_Body.GetByte(kFlagsOffset) & 0x01) != 0;
    const uint32_t payload = m_Body.GetPayloadSize();
    std::u16string name;
    for (uint32_t i = 0; i < count; ++i) {
        // With wide set, character 2 lies at byte 15 + 4 = 19; otherwise it lies at byte 17.
        const uint32_t at = kCharsOffset + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > payload)
            break; // a name cut by the record's end keeps what is there
        name += static_cast<char16_t>(wide ? m_Body.GetWord(at) : m_Body.GetByte(at));
    }
    // A one-character built-in name whose character is past the table keeps that raw character as
    // its name.
    if (IsBuiltIn() && name.size() == 1 && name[0] < kBuiltInNames.size())
        return kBuiltInNames[name[0]];
    return name;
}
