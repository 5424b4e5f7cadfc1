/*
 * Sets up the sheet tab strip's look and behaviour, keeps each tab's sheet number as its tab data,
 * and checks the length of tab text on insert.
 */
#include "CCustomTabCtrl.h"

#include <QVariant>

CCustomTabCtrl::CCustomTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("SheetTabs"));
    setProperty("controlId", kControlId);
    setShape(QTabBar::RoundedSouth);
    setMovable(true);
    setUsesScrollButtons(true);
    setTabsClosable(false);
    setExpanding(false);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    QFont strip(QStringLiteral("Courier"));
    strip.setStyleHint(QFont::TypeWriter);
    strip.setPixelSize(15);
    strip.setWeight(QFont::Normal);
    setFont(strip);
    // The selected tab is drawn bold.
    setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

int CCustomTabCtrl::InsertItem(int index, const QString& text, int sheet)
{
    // The length is checked before inserting, so a refused text leaves the strip unchanged.
    if (text.size() > kMaxTabText)
        return -1;
    const int at = insertTab(index, text);
    setTabData(at, sheet);
    return at;
}

void CCustomTabCtrl::DeleteAllItems()
{
    while (count() > 0)
        removeTab(count() - 1);
}

int CCustomTabCtrl::GetItemSheet(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    bool ok = false;
    // Data that does not convert to an integer counts as no sheet.
    const int sheet = tabData(index).toInt(&ok);
    return ok ? sheet : -1;
}

QString CCustomTabCtrl::TabTextOf(const QString& name)
{
    if (name.size() <= kMaxTabText)
        return name;
    // A 40-character name becomes its first 31 characters plus an ellipsis, 32 in all, which
    // InsertItem accepts.
    return name.left(kMaxTabText - 1) + QChar(0x2026);
}
