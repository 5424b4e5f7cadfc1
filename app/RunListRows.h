#pragma once

#include <QStringList>

class QTreeWidget;

// Row building shared by the three lists of multiple-file mode: rows stay
// in list order and are labelled 1, 2, ... in their first column.

// Appends row n (counted from 0), labelled n + 1, with columns after the
// label.
void AppendNumberedRow(QTreeWidget* list, int n, const QStringList& columns);
// Sets the text of one cell; a row or column that does not exist is left.
void SetItemText(QTreeWidget* list, int row, int column, const QString& text);
// Sets the tooltip of every cell of a row.
void SetRowToolTip(QTreeWidget* list, int row, const QString& text);
// The columns "S. No.", "Source File", "Destination File" and "Status" of
// the progress and results lists, and "Reason" when withReason is set.
void InsertRunColumns(QTreeWidget* list, bool withReason = false);
// Report-view look of the lists: one selectable row at a time, no tree.
void SetRunListStyle(QTreeWidget* list);
