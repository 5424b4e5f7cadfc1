#pragma once

#include <QLineEdit>

// The source box of the select-file page: a file dropped on it becomes the
// document's source path (the first one of several).
class CEditSourceFile : public QLineEdit {
public:
    explicit CEditSourceFile(QWidget* parent = nullptr);

    // The first file becomes the document's source path; the rest are ignored.
    void OnDropFiles(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
