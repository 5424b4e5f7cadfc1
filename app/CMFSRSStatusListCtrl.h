#pragma once

#include <QTreeWidget>

// The results page's list: a double click, or "Open file" on its context
// menu, opens the saved workbook of the selected row.
class CMFSRSStatusListCtrl : public QTreeWidget {
public:
    explicit CMFSRSStatusListCtrl(QWidget* parent = nullptr);

    // Opens the first selected row's destination when its status is
    // "Saved"; any other row, or none, opens nothing.
    void OnOpenRepairedFile();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
