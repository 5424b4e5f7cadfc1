/*
 * Serves the grid's data cells and header labels to the QTableView, shifting every index by one
 * because grid row 0 and column 0 are the headers and are not model rows or columns. Cell text is
 * read from the store on each request, while the row and column counts are held here and change
 * only through SetGridCounts. SetGridCounts wraps each change in the matching begin and end
 * notifications.
 */
#include "CGridModel.h"

#include "CGridCellStore.h"

#include <algorithm>

CGridModel::CGridModel(const CGridCellStore& store, HeaderLabel label, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_label(std::move(label))
{
}

int CGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nRows; }

int CGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nColumns; }

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Model row 0, column 0 is grid cell (1, 1), so both indices shift by one before the store is
    // asked.
    return m_store.GetText(index.row() + 1, index.column() + 1);
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole)
        return m_label(section + 1, orientation);
    if (role == Qt::TextAlignmentRole)
        return orientation == Qt::Horizontal ? QVariant(Qt::AlignHCenter | Qt::AlignTop)
                                             : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CGridModel::SetGridCounts(int32_t rows, int32_t columns)
{
    // The grid counts include the header. A grid of 5 rows gives 4 model rows, and a count of 0 or
    // 1 gives none rather than a negative count.
    const int newRows = std::max(rows - 1, 0);
    const int newColumns = std::max(columns - 1, 0);
    if (newRows > m_nRows) {
        // Going from 4 to 10 model rows inserts rows 4 to 9. The count changes between begin and
        // end, so the view sees it only inside the notification.
        beginInsertRows(QModelIndex(), m_nRows, newRows - 1);
        m_nRows = newRows;
        endInsertRows();
    } else if (newRows < m_nRows) {
        // Going from 10 to 4 model rows removes rows 4 to 9, the rows past the new count.
        beginRemoveRows(QModelIndex(), newRows, m_nRows - 1);
        m_nRows = newRows;
        endRemoveRows();
    }
    if (newColumns > m_nColumns) {
        beginInsertColumns(QModelIndex(), m_nColumns, newColumns - 1);
        m_nColumns = newColumns;
        endInsertColumns();
    } else if (newColumns < m_nColumns) {
        beginRemoveColumns(QModelIndex(), newColumns, m_nColumns - 1);
        m_nColumns = newColumns;
        endRemoveColumns();
    }
}
