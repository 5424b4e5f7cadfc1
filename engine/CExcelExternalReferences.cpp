/*
 * Decodes EXTERNSHEET and SUPBOOK record bodies and uses them to name the sheets a 3-D reference
 * points at. An EXTERNSHEET entry names a SUPBOOK by index together with a first and last sheet.
 * GetSheetName looks that SUPBOOK up in the workbook's list, and only an internal SUPBOOK yields
 * names, which come from the workbook's sheet names. Any piece that cannot be found makes the
 * result an empty text.
 */
#include "CDataReader.h"
#include "CExcelRecordGWBEXTERNSHEET.h"
#include "CExcelRecordGWBSUPBOOK.h"
#include "CExcelWorkBook.h"

namespace {

constexpr uint32_t kRefEntrySize = 6;
constexpr uint16_t kInternalSupBook = 0x0401;

} // namespace

CExcelRecordGWBEXTERNSHEET_REFData::CExcelRecordGWBEXTERNSHEET_REFData(const uint8_t* entry)
{
    CDataReader reader;
    m_nSupBookIndex = reader.ReadWord(entry);
    m_nFirstSheet = reader.ReadWord(entry + 2);
    m_nLastSheet = reader.ReadWord(entry + 4);
}

CExcelRecordGWBEXTERNSHEET::CExcelRecordGWBEXTERNSHEET(const uint8_t* body, uint32_t length)
{
    // A body too short to hold the count adds no entries.
    if (!body || length < 2)
        return;
    m_nCount = CDataReader().ReadWord(body);
    // The stored count may promise more entries than the body holds, so reading stops at the first
    // entry that would run past length. For example, length 14 holds two entries (at 2 and 8),
    // while a third at 14 would need bytes up to 20 and is dropped. The 64-bit at keeps 2 + 6 * i
    // from wrapping.
    for (uint32_t i = 0; i < m_nCount; ++i) {
        const uint64_t at = 2 + uint64_t{kRefEntrySize} * i;
        if (at + kRefEntrySize > length)
            break;
        m_RefList.Add(new CExcelRecordGWBEXTERNSHEET_REFData(body + at));
    }
}

const CExcelRecordGWBEXTERNSHEET_REFData* CExcelRecordGWBEXTERNSHEET::GetReference(uint16_t index) const
{
    return ChainAt(m_RefList.m_pHead, index);
}

std::u16string CExcelRecordGWBEXTERNSHEET::GetSheetName(uint16_t refIndex,
                                                        const CExcelWorkBook* workbook) const
{
    const auto* ref = GetReference(refIndex);
    if (!ref || !workbook)
        return {};
    const auto* supbook = ChainAt(workbook->m_SupBookList.m_pHead, ref->GetSupBookIndex());
    if (!supbook)
        return {};
    std::u16string first = supbook->GetSheetName(ref->GetFirstSheet(), workbook);
    // A single-sheet reference, or one whose last sheet is not after its first, returns just the
    // first name.
    if (first.empty() || ref->GetLastSheet() <= ref->GetFirstSheet())
        return first;
    // A reference over several sheets must name them all, or the formula
    // would silently shrink to its first sheet.
    std::u16string last = supbook->GetSheetName(ref->GetLastSheet(), workbook);
    // When only the last sheet's name is unknown, the first name alone is returned.
    return last.empty() ? first : first + u":" + last;
}

CExcelRecordGWBSUPBOOK::CExcelRecordGWBSUPBOOK(const uint8_t* body, uint32_t length)
    : m_Body(body, length), m_nLength(length)
{
}

bool CExcelRecordGWBSUPBOOK::IsInternal() const
{
    // Internal means a nonzero first word followed by the 0x0401 marker. A body shorter than 4
    // bytes never qualifies.
    return m_nLength >= 4 && m_Body.GetWord(0) != 0 && m_Body.GetWord(2) == kInternalSupBook;
}

std::u16string CExcelRecordGWBSUPBOOK::GetSheetName(uint32_t sheetIndex,
                                                    const CExcelWorkBook* workbook) const
{
    if (!workbook || !IsInternal())
        return {};
    // The sheet index is passed to the workbook as it stands.
    return workbook->GetBoundSheetName(sheetIndex);
}
