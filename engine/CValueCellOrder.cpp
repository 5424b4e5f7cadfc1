#include "CValueCellOrder.h"

#include "CExcelWorkSheet.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

uint32_t CellKey(uint16_t row, uint16_t column)
{
    return (uint32_t{row} << 16) | column;
}

template <typename Record>
std::vector<uint32_t> CellKeys(const Record* head)
{
    std::vector<uint32_t> keys;
    for (; head; head = head->m_pNext)
        keys.push_back(CellKey(head->GetRow(), head->GetColumn()));
    return keys;
}

} // namespace

void CValueCellOrder::Clear()
{
    m_kinds.clear();
    m_nLastKey = 0;
    m_bInOrder = true;
}

void CValueCellOrder::Met(EKind kind, uint16_t row, uint16_t column)
{
    const uint32_t key = CellKey(row, column);
    if (!m_kinds.empty() && key <= m_nLastKey)
        m_bInOrder = false;
    m_nLastKey = key;
    m_kinds.push_back(kind);
}

void CValueCellOrder::DropReplaced(CExcelWorkSheet& sheet) const
{
    if (m_bInOrder)
        return;
    const std::array<std::vector<uint32_t>, kKindCount> listKeys = {
        CellKeys(sheet.m_NumberList.m_pHead),  CellKeys(sheet.m_RKList.m_pHead),
        CellKeys(sheet.m_FormulaList.m_pHead), CellKeys(sheet.m_BoolErrList.m_pHead),
        CellKeys(sheet.m_LabelSSTList.m_pHead),
    };
    // Every record's cell in file order: the next one of its kind's list.
    std::array<size_t, kKindCount> next{};
    std::vector<uint32_t> keys;
    keys.reserve(m_kinds.size());
    for (EKind kind : m_kinds)
        keys.push_back(next[kind] < listKeys[kind].size() ? listKeys[kind][next[kind]++] : UINT32_MAX);
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    std::vector<bool> kept(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        kept[order[i]] = i + 1 == order.size() || keys[order[i + 1]] != keys[order[i]];
    // Whether each record of a list stays, in the list's order.
    std::array<std::vector<bool>, kKindCount> keptOfKind;
    for (size_t i = 0; i < m_kinds.size(); ++i)
        keptOfKind[m_kinds[i]].push_back(kept[i]);
    const auto replaced = [&keptOfKind](EKind kind) {
        return [&kept = keptOfKind[kind]](uint32_t k) { return k < kept.size() && !kept[k]; };
    };
    DeleteWhere(sheet.m_NumberList.m_pHead, sheet.m_NumberList.m_pTail, replaced(kNumber));
    DeleteWhere(sheet.m_RKList.m_pHead, sheet.m_RKList.m_pTail, replaced(kRk));
    sheet.m_FormulaList.m_nCount -=
        DeleteWhere(sheet.m_FormulaList.m_pHead, sheet.m_FormulaList.m_pTail, replaced(kFormula));
    sheet.m_BoolErrList.m_nCount -=
        DeleteWhere(sheet.m_BoolErrList.m_pHead, sheet.m_BoolErrList.m_pTail, replaced(kBoolErr));
    sheet.m_LabelSSTList.m_nCount -=
        DeleteWhere(sheet.m_LabelSSTList.m_pHead, sheet.m_LabelSSTList.m_pTail, replaced(kText));
}
