#pragma once

#include <QAbstractTableModel>

#include <functional>

class CGridCellStore;

// The table model the grid's QTableView sees: the data cells of the store
// (grid row r, column c is model row r - 1, column c - 1) and the header
// labels, which the grid supplies. Lives on the interface thread; its counts
// follow the store's only when the grid brings them up to date, so the view
// never sees a count change outside the model's own notifications.
class CGridModel : public QAbstractTableModel {
public:
    using HeaderLabel = std::function<QString(int32_t gridIndex, Qt::Orientation)>;

    CGridModel(const CGridCellStore& store, HeaderLabel label, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid counts, the header row and column included.
    void SetGridCounts(int32_t rows, int32_t columns);

private:
    const CGridCellStore& m_store;
    HeaderLabel m_label;
    int m_nRows = 0;
    int m_nColumns = 0;
};
