#include "RunListRows.h"

#include "MFSStrings.h"
#include "ResourceText.h"

#include <QHeaderView>
#include <QTreeWidget>

void AppendNumberedRow(QTreeWidget* list, int n, const QStringList& columns)
{
    auto* item = new QTreeWidgetItem(QStringList{QString::number(n + 1)} + columns);
    list->insertTopLevelItem(n, item);
}

void SetItemText(QTreeWidget* list, int row, int column, const QString& text)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (item && column >= 0 && column < list->columnCount())
        item->setText(column, text);
}

void InsertRunColumns(QTreeWidget* list)
{
    list->setColumnCount(4);
    list->setHeaderLabels({FromResource(res::kMfsColumnNumber), FromResource(res::kMfsColumnSource),
                           FromResource(res::kMfsColumnDestination), FromResource(res::kMfsColumnStatus)});
    list->header()->setDefaultAlignment(Qt::AlignLeft);
    constexpr int kWidths[] = {50, 250, 200, 100};
    for (int column = 0; column < 4; ++column)
        list->setColumnWidth(column, kWidths[column]);
}

void SetRunListStyle(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
}
