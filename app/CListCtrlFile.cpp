/*
 * A two-column file list that accepts only dropped files. Drags that carry URLs are accepted, and
 * the dropped files go to the owning document's AddDroppedFiles. InsertFileColumns sets the
 * headers and widths. Right-clicks show no menu.
 */
#include "CListCtrlFile.h"

#include "CTQExcelDoc.h"
#include "CWizardPage.h"
#include "DroppedFiles.h"
#include "ResourceStrings.h"
#include "ResourceText.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>

CListCtrlFile::CListCtrlFile(QWidget* parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    setRootIsDecorated(false);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void CListCtrlFile::InsertFileColumns()
{
    setColumnCount(2);
    setHeaderLabels({FromResource(res::kColumnNumber), FromResource(res::kColumnSourceFile)});
    header()->setDefaultAlignment(Qt::AlignLeft);
    setColumnWidth(0, 70);
    setColumnWidth(1, 800);
}

void CListCtrlFile::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are left ignored and are not passed to QTreeWidget, so nothing else can
    // be dropped here.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CListCtrlFile::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CListCtrlFile::dropEvent(QDropEvent* event)
{
    // The drop is accepted even when DroppedFiles yields no files; the empty list still goes to
    // OnDropFiles.
    event->acceptProposedAction();
    OnDropFiles(DroppedFiles(event->mimeData()));
}

void CListCtrlFile::OnDropFiles(const QStringList& files)
{
    // Without a document, the dropped files are discarded and nothing happens.
    if (CTQExcelDoc* doc = DocumentOf(this))
        doc->AddDroppedFiles(files);
}

// Accepting the event swallows the right-click, so no context menu appears.
void CListCtrlFile::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
