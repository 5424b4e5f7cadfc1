#include "CValueCellOrder.h"

#include "CExcelWorkSheet.h"

#include <algorithm>
#include <array>
#include <numeric>

void CValueCellOrder::DropReplaced(CExcelWorkSheet& sheet) const
{
    // Sheets store their cells row by row, left to right: then no cell came twice.
    const auto repeat = std::adjacent_find(m_cells.begin(), m_cells.end(),
                                           [](const SCell& a, const SCell& b) { return a.key >= b.key; });
    if (repeat == m_cells.end())
        return;
    std::vector<uint32_t> order(m_cells.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return m_cells[a].key < m_cells[b].key; });
    std::vector<bool> kept(m_cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        kept[order[i]] = i + 1 == order.size() || m_cells[order[i + 1]].key != m_cells[order[i]].key;
    // Whether each record of a list stays, in the list's order.
    std::array<std::vector<bool>, kKindCount> keptOfKind;
    for (size_t i = 0; i < m_cells.size(); ++i)
        keptOfKind[m_cells[i].kind].push_back(kept[i]);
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
