/*
 * Sends the run worker's cell and tooltip writes to the progress list's GUI thread through queued
 * calls.
 */
#include "CMFSRSProgressStatusListCtrl.h"

#include "RunListRows.h"

CMFSRSProgressStatusListCtrl::CMFSRSProgressStatusListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    SetRunListStyle(this);
    InsertRunColumns(this);
}

void CMFSRSProgressStatusListCtrl::PostItemText(int row, int column, const QString& text)
{
    // The list is the call's context, so the queued lambda runs on the list's thread; it holds its
    // own copy of text.
    QMetaObject::invokeMethod(
        this, [this, row, column, text] { SetItemText(this, row, column, text); }, Qt::QueuedConnection);
}

void CMFSRSProgressStatusListCtrl::PostRowToolTip(int row, const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, row, text] { SetRowToolTip(this, row, text); }, Qt::QueuedConnection);
}
