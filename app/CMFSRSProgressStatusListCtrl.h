#pragma once

#include <QTreeWidget>

// The progress page's per-file list. The run's worker writes its cells
// through PostItemText, which hands each write to the GUI thread.
class CMFSRSProgressStatusListCtrl : public QTreeWidget {
public:
    explicit CMFSRSProgressStatusListCtrl(QWidget* parent = nullptr);

    // Callable from any thread; the cell changes on the GUI thread. A write
    // still queued when the list goes is dropped.
    void PostItemText(int row, int column, const QString& text);
    // The same for the tooltip of a whole row.
    void PostRowToolTip(int row, const QString& text);
};
