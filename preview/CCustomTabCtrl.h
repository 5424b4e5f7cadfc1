#pragma once

#include <QTabBar>

// The sheet tab strip under the grid. Each tab carries the number of the
// sheet it stands for as its tab data, so the sheet shown follows the tab
// and not its place: tabs may be dragged into another order. Tab texts are
// at most 32 characters; a longer text is refused.
class CCustomTabCtrl : public QTabBar {
public:
    static constexpr int kMaxTabText = 32;
    static constexpr int kControlId = 61452;

    explicit CCustomTabCtrl(QWidget* parent = nullptr);

    // The new tab's index, or -1 when the text is too long.
    int InsertItem(int index, const QString& text, int sheet);
    void DeleteAllItems();
    void SetItemTooltipText(int index, const QString& text) { setTabToolTip(index, text); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    int GetCurSel() const { return currentIndex(); }
    int GetItemCount() const { return count(); }
    // The sheet number of a tab; -1 for no tab.
    int GetItemSheet(int index) const;
    // The text a sheet name is shown with: names longer than a tab holds are
    // cut, with an ellipsis as the last character.
    static QString TabTextOf(const QString& name);
};
