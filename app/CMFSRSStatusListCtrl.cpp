/*
 * Shows the results list and opens a row's saved workbook when that row is double-clicked or its
 * context-menu command is chosen.
 */
#include "CMFSRSStatusListCtrl.h"

#include "MFSStrings.h"
#include "ResourceText.h"
#include "RunListRows.h"
#include "ShellOpen.h"

#include <QContextMenuEvent>
#include <QMenu>

CMFSRSStatusListCtrl::CMFSRSStatusListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    SetRunListStyle(this);
    InsertRunColumns(this, true);
}

void CMFSRSStatusListCtrl::OnOpenRepairedFile()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* item = selected.first();
    // Only a row whose status column shows the "Saved" text opens; its column 2 holds the
    // destination path.
    if (item->text(3) == FromResource(res::kMfsSaved))
        ShellOpen(item->text(2));
}

void CMFSRSStatusListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first so the clicked row is selected before it is opened.
    QTreeWidget::mouseDoubleClickEvent(event);
    OnOpenRepairedFile();
}

void CMFSRSStatusListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* open = menu.addAction(FromResource(res::kMfsOpenFile));
    open->setData(res::kIdMfsOpenRepairedFile);
    connect(open, &QAction::triggered, this, &CMFSRSStatusListCtrl::OnOpenRepairedFile);
    // Runs the menu until it closes; the menu and its action go when this call returns.
    menu.exec(event->globalPos());
    event->accept();
}
