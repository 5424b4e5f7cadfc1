#include "AppTestSupport.h"
#include "CPageButton.h"
#include "CSFSRepairProgressView.h"
#include "ResourceIds.h"
#include "WorkerFlags.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <string>
#include <vector>

namespace {

class MainFrame : public CStartedAppTest {
protected:
    void Run(int id)
    {
        Frame()->OnCommand(id);
        Frame()->UpdateCommandUI();
    }
    void Activate()
    {
        QApplication::setActiveWindow(Frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    QAction* MenuAction(int id) const
    {
        for (QAction* action : Frame()->ActionsFor(id))
            if (!Frame()->GetToolBar()->actions().contains(action))
                return action;
        return nullptr;
    }
};

struct MenuLine {
    int depth;
    std::string text; // "-" for a separator
    int id;           // -1 for a (sub)menu
};

void CollectMenu(const QList<QAction*>& actions, int depth, std::vector<MenuLine>& lines)
{
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            lines.push_back({depth, "-", 0});
        } else if (action->menu()) {
            lines.push_back({depth, action->text().toStdString(), -1});
            CollectMenu(action->menu()->actions(), depth + 1, lines);
        } else {
            lines.push_back({depth, action->text().toStdString(), action->data().toInt()});
        }
    }
}

TEST_F(MainFrame, MenuBarTextsAndCommands)
{
    const std::vector<MenuLine> expected = {
        {0, "&File", -1},
        {1, "R&ecovery    \tCtrl+R", 32797},
        {1, "&Multi file", 32798},
        {1, "-", 0},
        {1, "E&xit", 57665},
        {0, "&Tools", -1},
        {1, "&Options", 32782},
        {1, "-", 0},
        {1, "&Select\tAlt+S", 61449},
        {1, "&Repair", 61448},
        {1, "&Preview", 32804},
        {1, "&Save", 32813},
        {0, "&View", -1},
        {1, "Theme", -1},
        {2, "Office XP", 32786},
        {2, "Office 2000", 32787},
        {2, "Office 2003 Luna", 32788},
        {2, "Office 2003", 32789},
        {2, "Windows XP", 32790},
        {0, "&Help", -1},
        {1, "&Help", 32784},
        {1, "-", 0},
        {1, "&About Sarvik Recovery for Excel...", 57664},
    };
    std::vector<MenuLine> lines;
    CollectMenu(Frame()->menuBar()->actions(), 0, lines);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].depth, expected[i].depth);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].id, expected[i].id);
    }
}

TEST_F(MainFrame, AcceleratorTable)
{
    const std::pair<const char*, int> expected[] = {
        {"Ctrl+R", 32797}, {"Alt+E", 32802},     {"Ctrl+N", 57600},    {"Ctrl+O", 57601},
        {"Ctrl+P", 57607}, {"Ctrl+C", 57634},    {"Ctrl+Ins", 57634},  {"Ctrl+V", 57637},
        {"Shift+Ins", 57637}, {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+Z", 57643},
        {"Alt+Backspace", 57643}, {"F1", 57670}, {"Shift+F1", 57669},  {"F6", 57680},
        {"Shift+F6", 57681},
    };
    const auto& actions = Frame()->GetAcceleratorActions();
    ASSERT_EQ(actions.size(), std::size(expected));
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->shortcut(), QKeySequence(expected[i].first)) << expected[i].first;
        EXPECT_EQ(actions[i]->data().toInt(), expected[i].second) << expected[i].first;
    }
}

TEST_F(MainFrame, CtrlRFromTheKeyboardLeavesMultipleFileMode)
{
    Run(res::kCmdMultiFile);
    ASSERT_FALSE(Frame()->IsSingleFileMode());
    Activate();
    QTest::keyClick(Frame(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Frame()->IsSingleFileMode());
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

// Alt with a letter reaches one command on every page: the menu bar's
// titles, the frame's Alt accelerators and the page's buttons never share a
// letter (a shared one runs neither).
TEST_F(MainFrame, EveryPagesAltLettersAreItsOwn)
{
    std::map<QKeySequence, QString> frame;
    for (QAction* menu : Frame()->menuBar()->actions())
        frame.emplace(QKeySequence::mnemonic(menu->text()), menu->text());
    for (QAction* accelerator : Frame()->GetAcceleratorActions())
        if (accelerator->shortcut()[0].keyboardModifiers() == Qt::AltModifier)
            frame.emplace(accelerator->shortcut(), accelerator->shortcut().toString());
    ASSERT_EQ(frame.size(), 6u); // F, T, V, H, E and Backspace
    for (int index = 0; index < CViewManger::kPageCount; ++index) {
        SCOPED_TRACE(index);
        CWizardPage* page = Views()->GetView(index);
        auto taken = frame;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            const QKeySequence letter = QKeySequence::mnemonic(button->text());
            if (letter.isEmpty() || !button->isVisibleTo(page))
                continue;
            const auto [at, added] = taken.emplace(letter, button->text());
            EXPECT_TRUE(added) << button->text().toStdString() << " shares " << letter.toString().toStdString()
                               << " with " << at->second.toStdString();
        }
    }
}

TEST_F(MainFrame, ToolBarOrderCaptionsAndIcons)
{
    QToolBar* bar = Frame()->GetToolBar();
    EXPECT_EQ(bar->windowTitle(), "Standard");
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    const std::pair<int, const char*> expected[] = {{32797, "Single-file"}, {32798, "Multi-file"},
                                                    {0, ""},                {32781, "Save file"},
                                                    {32782, "Option"},      {32784, "Help"}};
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [id, caption] = expected[i];
        if (id == 0) {
            EXPECT_TRUE(actions[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[i]->data().toInt(), id);
        EXPECT_EQ(actions[i]->text(), caption);
        EXPECT_FALSE(actions[i]->icon().isNull());
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actions[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(),
                  id == 32797 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    }
}

// Every picture button of every page shows its own picture beside its
// caption.
TEST_F(MainFrame, EveryPageButtonHasAPicture)
{
    QSet<int> pictures;
    for (QPushButton* pushButton : Frame()->findChildren<QPushButton*>()) {
        auto* button = dynamic_cast<CPageButton*>(pushButton);
        if (!button)
            continue;
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), QSize(24, 24));
        pictures.insert(button->GetBitmapId());
    }
    // Recover, Select file, Stop, Back, the two Saves and the six of the
    // multiple-file pages.
    EXPECT_EQ(pictures.size(), 12);
}

TEST_F(MainFrame, StatusBarPanesAndCaption)
{
    EXPECT_EQ(Frame()->windowTitle(), "Sarvik Recovery for Excel");
    EXPECT_EQ(Frame()->statusBar()->property("controlId").toInt(), 59393);
    QLabel* prompts = Frame()->GetStatusPane(0);
    QLabel* fileName = Frame()->GetStatusPane(1);
    ASSERT_TRUE(prompts && fileName);
    EXPECT_EQ(prompts->width(), 300);
    EXPECT_EQ(prompts->text(), "For Help, press F1");
    EXPECT_EQ(fileName->width(), 700);
    EXPECT_EQ(fileName->property("controlId").toInt(), 61485);
    EXPECT_EQ(Frame()->GetStatusPane(2), nullptr);
}

TEST_F(MainFrame, FileNamePaneFollowsModeAndPage)
{
    Frame()->SetSingleFileStatusText("/data/book.xls");
    Frame()->SetMultiFileStatusText("/data/other.xls");
    Frame()->UpdateCommandUI();
    EXPECT_EQ(Frame()->GetStatusPane(1)->text(), ""); // page 0, single-file
    Views()->SetPreviewView();
    Views()->SwitchView();
    Frame()->UpdateCommandUI();
    EXPECT_EQ(Frame()->GetStatusPane(1)->text(), "/data/book.xls");
    Run(res::kCmdMultiFile);
    Frame()->UpdateCommandUI();
    EXPECT_EQ(Frame()->GetStatusPane(1)->text(), "/data/other.xls");
}

TEST_F(MainFrame, StepStatesByIndex)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame()->GetToolbarState(i), 0);
    Frame()->SetToolbarState(1, 1);
    Frame()->SetToolbarState(3, 1);
    Frame()->SetToolbarState(-1, 1);
    EXPECT_EQ(Frame()->GetToolbarState(0), 0);
    EXPECT_EQ(Frame()->GetToolbarState(1), 1);
    EXPECT_EQ(Frame()->GetToolbarState(2), 0);
    EXPECT_EQ(Frame()->GetToolbarState(3), 0);
}

struct ThemeStep {
    int command;
    int theme;
    int checked; // the one theme command marked afterwards
    bool luna;
};

TEST_F(MainFrame, ThemeCommandsAndTheirMarks)
{
    EXPECT_EQ(Frame()->GetTheme(), 3);
    const ThemeStep steps[] = {
        {32787, 0, 32787, false}, {32788, 2, 32788, true},  {32786, 1, 32786, true},
        {32789, 2, 32789, false}, {32790, 3, 32790, false}, {32788, 2, 32788, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        Run(step.command);
        EXPECT_EQ(Frame()->GetTheme(), step.theme);
        EXPECT_EQ(Frame()->GetLunaFlag(), step.luna);
        EXPECT_EQ(Frame()->GetLunaColors(), step.command != 32789);
        for (int id = 32786; id <= 32790; ++id) {
            EXPECT_EQ(Frame()->IsCommandChecked(id), id == step.checked) << id;
            EXPECT_EQ(MenuAction(id)->isChecked(), id == step.checked) << id;
        }
    }
}

TEST_F(MainFrame, ThemesRepaintTheBars)
{
    Run(32787);
    const QColor office2000 = Frame()->GetToolBar()->palette().color(QPalette::Window);
    Run(32788);
    const QColor luna = Frame()->GetToolBar()->palette().color(QPalette::Window);
    Run(32789);
    const QColor plain = Frame()->GetToolBar()->palette().color(QPalette::Window);
    EXPECT_NE(office2000, luna);
    EXPECT_NE(luna, plain);
    EXPECT_EQ(Frame()->menuBar()->palette().color(QPalette::Window), plain);
}

TEST_F(MainFrame, ModeCommandsAndTheirMarks)
{
    EXPECT_TRUE(MenuAction(32797)->isChecked());
    EXPECT_FALSE(MenuAction(32798)->isChecked());
    Run(res::kCmdRecovery); // already single-file: nothing
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
    Run(res::kCmdMultiFile);
    EXPECT_FALSE(Frame()->IsSingleFileMode());
    EXPECT_EQ(ShownPage(), Views()->GetView(7));
    EXPECT_FALSE(MenuAction(32797)->isChecked());
    EXPECT_TRUE(MenuAction(32798)->isChecked());
    Run(res::kCmdMultiFile); // already multiple-file: nothing
    EXPECT_EQ(Views()->GetCurrentIndex(), 7);
    Run(res::kCmdRecovery);
    EXPECT_TRUE(Frame()->IsSingleFileMode());
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

TEST_F(MainFrame, RecoveryDoesNothingOnTheSettingsPageInSingleFileMode)
{
    Run(res::kCmdOptions);
    EXPECT_EQ(ShownPage(), Views()->GetView(11));
    Run(res::kCmdRecovery);
    EXPECT_EQ(ShownPage(), Views()->GetView(11));
}

TEST_F(MainFrame, OptionsTwiceThenLeaveReturnsToTheFirstPage)
{
    Views()->SetSaveOptionView();
    Views()->SwitchView();
    Run(res::kCmdOptions);
    Run(res::kCmdOptions);
    EXPECT_EQ(ShownPage(), Views()->GetView(11));
    Views()->LeaveSettingsView();
    EXPECT_EQ(Views()->GetCurrentIndex(), 4);
}

TEST_F(MainFrame, SaveFileActsOnlyOnSomePages)
{
    Frame()->SetToolbarState(1, 1);
    for (int page : {1, 2, 5, 9, 11}) {
        SCOPED_TRACE(page);
        Views()->SetSelectFileView();
        for (int i = 0; i < page; ++i)
            Views()->NextView();
        Views()->SwitchView();
        Frame()->SetToolbarState(1, 1);
        Run(res::kCmdSaveFile);
        EXPECT_EQ(Views()->GetCurrentIndex(), page);
    }
    for (int page : {0, 3, 6}) {
        SCOPED_TRACE(page);
        Views()->SetSelectFileView();
        for (int i = 0; i < page; ++i)
            Views()->NextView();
        Views()->SwitchView();
        Frame()->SetToolbarState(1, 1);
        Run(res::kCmdSaveFile);
        EXPECT_EQ(ShownPage(), Views()->GetView(4));
    }
}

TEST_F(MainFrame, SaveFileWaitsForAPreviewInSingleFileMode)
{
    Run(res::kCmdSaveFile);
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);
    Frame()->SetToolbarState(1, 1);
    Run(res::kCmdSaveFile);
    EXPECT_EQ(Views()->GetCurrentIndex(), 4);
}

TEST_F(MainFrame, PreviewCommandNeedsAPreviewAndAnotherPage)
{
    EXPECT_FALSE(Frame()->IsCommandEnabled(32804));
    Frame()->SetToolbarState(1, 1);
    EXPECT_TRUE(Frame()->IsCommandEnabled(32804));
    Run(res::kCmdPreview);
    EXPECT_EQ(ShownPage(), Views()->GetView(3));
    EXPECT_FALSE(Frame()->IsCommandEnabled(32804));
    Frame()->UpdateCommandUI();
    EXPECT_FALSE(MenuAction(32804)->isEnabled());
    // A save reads the data the preview would show: the preview waits.
    Views()->SetSaveOptionView();
    Views()->NextView();
    Views()->SwitchView();
    g_bSaveRunning.store(1);
    EXPECT_FALSE(Frame()->IsCommandEnabled(32804));
    g_bSaveRunning.store(0);
    EXPECT_TRUE(Frame()->IsCommandEnabled(32804));
}

TEST_F(MainFrame, CommandStatesOfTheBars)
{
    for (int id : {32782, 32784, 32797, 32798, 57664, 57665})
        EXPECT_TRUE(Frame()->IsCommandEnabled(id)) << id;
    // The select-file page handles Select and Repair; its Tools Save and the
    // tool bar's Save file wait for something recovered.
    for (int id : {61449, 61448})
        EXPECT_TRUE(Frame()->IsCommandEnabled(id)) << id;
    EXPECT_FALSE(Frame()->IsCommandEnabled(32813));
    EXPECT_FALSE(Frame()->IsCommandEnabled(32781));
    Frame()->UpdateCommandUI();
    ASSERT_FALSE(Frame()->ActionsFor(32781).empty());
    for (const QAction* action : Frame()->ActionsFor(32781))
        EXPECT_FALSE(action->isEnabled());
    Frame()->SetToolbarState(1, 1);
    EXPECT_TRUE(Frame()->IsCommandEnabled(32813));
    EXPECT_TRUE(Frame()->IsCommandEnabled(32781));
    // Elsewhere no page handles them.
    Frame()->OnCommand(res::kCmdNext);
    for (int id : {61449, 61448, 32813})
        EXPECT_FALSE(Frame()->IsCommandEnabled(id)) << id;
}

TEST_F(MainFrame, NextAndBackStepThroughAllPagesWithoutChangingMode)
{
    for (int i = 0; i < 6; ++i)
        Run(res::kCmdNext);
    EXPECT_EQ(ShownPage(), Views()->GetView(6));
    Run(res::kCmdNext);
    EXPECT_EQ(ShownPage(), Views()->GetView(7));
    EXPECT_TRUE(Frame()->IsSingleFileMode());
    Run(res::kCmdBack);
    EXPECT_EQ(ShownPage(), Views()->GetView(6));
    Views()->SetSelectFileView();
    Run(res::kCmdBack);
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

// Every help request reaches the help file beside the program; no help
// file ships, so without one each request says so.
TEST_F(MainFrame, EveryHelpRequestOpensTheFileBesideTheProgramOrSaysItIsMissing)
{
    const QString path = QCoreApplication::applicationDirPath() + "/Sarvik Excel Recovery.chm";
    EXPECT_EQ(Frame()->HelpFilePath(), path);
    ASSERT_FALSE(QFileInfo::exists(path));
    const auto askForHelp = [this] {
        for (int id : {32784, 57671, 57667, 57669})
            Run(id);
        Activate();
        QTest::keyClick(Frame(), Qt::Key_F1);
    };
    askForHelp();
    EXPECT_TRUE(m_opened.empty());
    const std::u16string missing = u"The help file " + path.toStdU16String() + u" does not exist.";
    EXPECT_EQ(m_messages.Texts(), std::vector<std::u16string>(5, missing));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    askForHelp();
    file.remove();
    ASSERT_EQ(m_opened.size(), 5u);
    for (const QString& opened : m_opened)
        EXPECT_EQ(opened, path);
    EXPECT_EQ(m_messages.Texts().size(), 5u);
}

TEST_F(MainFrame, CustomizePlacesNextOnTheToolBar)
{
    EXPECT_FALSE(Frame()->IsOnToolBar(res::kCmdNext));
    Frame()->PlaceOnToolBar(res::kCmdNext, "Next", true);
    ASSERT_TRUE(Frame()->IsOnToolBar(res::kCmdNext));
    Frame()->ActionsFor(res::kCmdNext).front()->trigger();
    EXPECT_EQ(ShownPage(), Views()->GetView(1));
    Frame()->PlaceOnToolBar(res::kCmdNext, "Next", false);
    EXPECT_FALSE(Frame()->IsOnToolBar(res::kCmdNext));
    EXPECT_TRUE(Frame()->ActionsFor(res::kCmdNext).empty());
}

} // namespace
