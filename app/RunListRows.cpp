/*
 * Helpers for the multiple-file run lists: numbered rows, a safe per-cell text and tooltip, and
 * the column set with or without Reason.
 */
#include "RunListRows.h"

#include "MFSStrings.h"
#include "ResourceText.h"

#include <QHeaderView>
#include <QTreeWidget>

void AppendNumberedRow(QTreeWidget* list, int n, const QStringList& columns)
{
    // The shown number counts from one: for n = 0 the first column reads "1".
    auto* item = new QTreeWidgetItem(QStringList{QString::number(n + 1)} + columns);
    // The row is inserted at position n, so rows are expected in order 0, 1, 2 and so on.
    list->insertTopLevelItem(n, item);
}

void SetItemText(QTreeWidget* list, int row, int column, const QString& text)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    // A missing row or a column outside the list's columns is ignored.
    if (item && column >= 0 && column < list->columnCount())
        item->setText(column, text);
}

void SetRowToolTip(QTreeWidget* list, int row, const QString& text)
{
    // The same tooltip goes on every column, so it shows wherever the row is hovered.
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        for (int column = 0; column < list->columnCount(); ++column)
            item->setToolTip(column, text);
}

void InsertRunColumns(QTreeWidget* list, bool withReason)
{
    QStringList labels = {FromResource(res::kMfsColumnNumber), FromResource(res::kMfsColumnSource),
                          FromResource(res::kMfsColumnDestination), FromResource(res::kMfsColumnStatus)};
    if (withReason)
        labels.append(FromResource(res::kMfsColumnReason));
    list->setColumnCount(static_cast<int>(labels.size()));
    list->setHeaderLabels(labels);
    QHeaderView* header = list->header();
    header->setDefaultAlignment(Qt::AlignLeft);
    // The columns share the list's width at every window size: the number
    // and the status take what their texts need, the paths and the reason
    // the rest.
    header->setStretchLastSection(false);
    for (int column = 0; column < list->columnCount(); ++column) {
        // Columns 0 and 3 are the number and the status; the Reason column, when present,
        // stretches.
        const bool fits = column == 0 || column == 3;
        header->setSectionResizeMode(column, fits ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
    }
}

void SetRunListStyle(QTreeWidget* list)
{
    // Without the root decoration, flat rows show no indentation for expand markers.
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
}
