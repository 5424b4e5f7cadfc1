#pragma once

#include <QTreeWidget>

// The file list of the multiple-file select page: dropped files go to the
// document's list; no context menu.
class CListCtrlFile : public QTreeWidget {
public:
    explicit CListCtrlFile(QWidget* parent = nullptr);

    // Column 0 "S. No." (70 wide) and column 1 "Source file" (800 wide).
    void InsertFileColumns();
    // Hands dropped files to the document's multiple-file list.
    void OnDropFiles(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
