/*
 * Lists the commands that can go on the tool bar, each with a check box that is ticked when the
 * main frame already shows that command. Ticking or clearing an item at once calls the frame's
 * PlaceOnToolBar with the command id, which is stored in the item's Qt::UserRole data. Changes
 * apply as they are made, so the Close button only rejects the dialog.
 */
#include "CCustomizeDlg.h"

#include "CMainFrame.h"
#include "ResourceIds.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

struct SCustomCommand {
    const char* text;
    int id;
};

constexpr int kFileSave = 57603; // offered, and does nothing in this program

constexpr SCustomCommand kCustomCommands[] = {
    {"Next", res::kCmdNext},       {"Back", res::kCmdBack},   {"&New", res::kCmdFileNew},
    {"&Save", kFileSave},          {"E&xit", res::kCmdAppExit}, {"&About", res::kCmdAppAbout},
};

} // namespace

CCustomizeDlg::CCustomizeDlg(CMainFrame& frame)
    : QDialog(&frame), m_frame(frame), m_pCommands(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Customize"));
    for (const auto& command : kCustomCommands) {
        // The '&' mnemonic markers are removed from the shown text, so "E&xit" appears as "Exit";
        // this stripped text is also what PlaceOnToolBar receives.
        auto* item = new QListWidgetItem(QString::fromUtf8(command.text).remove(QLatin1Char('&')),
                                         m_pCommands);
        item->setData(Qt::UserRole, command.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Setting the initial check states before itemChanged is connected below keeps these setup
        // changes from reaching PlaceOnToolBar.
        item->setCheckState(frame.IsOnToolBar(command.id) ? Qt::Checked : Qt::Unchecked);
    }
    connect(m_pCommands, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_frame.PlaceOnToolBar(item->data(Qt::UserRole).toInt(), item->text(),
                               item->checkState() == Qt::Checked);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pCommands);
    layout->addWidget(buttons);
}
