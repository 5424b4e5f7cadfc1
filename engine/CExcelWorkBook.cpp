#include "CExcelWorkBook.h"

namespace {

// The record at position through the index when it covers the whole list,
// else by walking the list.
template <typename T>
const T* Lookup(const std::vector<const T*>& index, const CTList<T>& list, uint32_t position)
{
    if (index.size() == static_cast<size_t>(list.m_nCount))
        return position < index.size() ? index[position] : nullptr;
    return ChainAt(list.m_pHead, position);
}

constexpr uint32_t kMissingFont = 4;

} // namespace

uint32_t CExcelWorkBook::AddCellString(std::u16string text)
{
    m_CellStrings.push_back(std::move(text));
    return kCellStringBase + static_cast<uint32_t>(m_CellStrings.size() - 1);
}

void CExcelWorkBook::AddFont(CExcelRecordWBFONT* font)
{
    m_FontList.Add(font);
    m_FontIndex.push_back(font);
}

void CExcelWorkBook::AddXF(CExcelRecordWBXF* xf)
{
    m_XFList.Add(xf);
    m_XFIndex.push_back(xf);
}

void CExcelWorkBook::AddFormat(CExcelRecordWBFORMAT* format)
{
    m_FormatList.Add(format);
    // The first record of an index wins, as in a walk of the list.
    m_FormatIndex.try_emplace(format->GetIndex(), format);
    ++m_nIndexedFormats;
}

void CExcelWorkBook::AddName(CExcelRecordNAME* name)
{
    m_NameList.Add(name);
    m_NameIndex.push_back(name);
}

const CExcelRecordWBXF* CExcelWorkBook::GetXF(uint32_t index) const
{
    return Lookup(m_XFIndex, m_XFList, index);
}

const CExcelRecordWBFONT* CExcelWorkBook::GetFont(uint32_t position) const
{
    return Lookup(m_FontIndex, m_FontList, position);
}

const CExcelRecordWBFONT* CExcelWorkBook::GetFontByIndex(uint32_t fontIndex) const
{
    return GetFont(fontIndex >= kMissingFont ? fontIndex - 1 : fontIndex);
}

const CExcelRecordWBFONT* CExcelWorkBook::GetCellFont(const CExcelRecordWBXF& xf) const
{
    return GetFontByIndex(xf.GetFontIndex());
}

COLORREF CExcelWorkBook::GetPaletteColor(uint16_t index, bool* found) const
{
    COLORREF color = 0;
    if (m_PaletteList.m_pHead && m_PaletteList.m_pHead->GetColor(index, color)) {
        if (found)
            *found = true;
        return color;
    }
    return CConstData().GetPaletteColor(index, found);
}

std::u16string CExcelWorkBook::GetFormatCode(uint16_t formatIndex) const
{
    if (m_nIndexedFormats != m_FormatList.m_nCount)
        return CExcelRecordWBFORMAT::GetFormatCode(m_FormatList.m_pHead, formatIndex);
    if (formatIndex < CExcelRecordWBFORMAT::kFixedBuiltIns)
        return CExcelRecordWBFORMAT::GetBuiltInCode(formatIndex);
    const auto found = m_FormatIndex.find(formatIndex);
    return found != m_FormatIndex.end() ? found->second->GetFormatString()
                                        : CExcelRecordWBFORMAT::GetBuiltInCode(formatIndex);
}

std::u16string CExcelWorkBook::GetNumberFormat(uint32_t xfIndex) const
{
    const CExcelRecordWBXF* xf = GetXF(xfIndex);
    const std::u16string code = GetFormatCode(xf ? xf->GetFormatIndex() : 0);
    return code.empty() ? CExcelRecordWBFORMAT::GetBuiltInCode(0) : code;
}

std::u16string CExcelWorkBook::GetDefinedName(uint32_t nameIndex) const
{
    if (nameIndex == 0)
        return {};
    const CExcelRecordNAME* name = Lookup(m_NameIndex, m_NameList, nameIndex - 1);
    return name ? name->GetName() : std::u16string();
}
