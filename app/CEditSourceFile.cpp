/*
 * Lets the source-file edit take dropped files. Drags that carry URLs are accepted. A drop that
 * yields files sets the first one as the owning document's source path and refreshes every view. A
 * drop that yields no files falls back to QLineEdit's own text drop.
 */
#include "CEditSourceFile.h"

#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CWizardPage.h"
#include "DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>

CEditSourceFile::CEditSourceFile(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(true);
    // The application font is applied only when an application object exists; otherwise the widget
    // keeps its default font.
    if (TheApp())
        setFont(TheApp()->GetAppFont());
}

void CEditSourceFile::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void CEditSourceFile::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void CEditSourceFile::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    // URLs that DroppedFiles turns into no files are left to QLineEdit.
    if (files.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    OnDropFiles(files);
}

void CEditSourceFile::OnDropFiles(const QStringList& files)
{
    CTQExcelDoc* doc = DocumentOf(this);
    // Does nothing without files or without a document to receive them.
    if (files.isEmpty() || !doc)
        return;
    doc->SetSourceFile(files.first());
    doc->UpdateAllViews(nullptr);
}
