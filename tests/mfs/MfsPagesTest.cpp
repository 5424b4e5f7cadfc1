/*
 * Drives the multiple-file pages through the CMfsTest fixture: the file list, the save options
 * page, the progress page and the results list. Tests add files, click page buttons, send frame
 * commands and key presses, then check which page is shown, the rows listed, the messages raised
 * and document fields such as m_strDestFolder. A run is started with StartRun and awaited with
 * WaitForRunEnd, and g_bMFSRunning tells whether one is going. File and folder choosers are
 * replaced by lambdas, and files the results list opens are collected in m_opened.
 */
#include "MfsTestSupport.h"

#include "CListCtrlFile.h"
#include "CMFSDataContainer.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSRSProgressStatusListCtrl.h"
#include "CMFSRSStatusListCtrl.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CMainFrame.h"
#include "CRegManager.h"
#include "CSettingView.h"
#include "MFSRunState.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Appended to the refused path, this makes the whole text of a duplicate message.
const QString kDuplicate = QStringLiteral(" already exist in the list");

class MfsPages : public CMfsTest {
protected:
    // Column 0 of a row holds its 1-based number and column 1 its path, so only the paths are
    // collected.
    std::vector<QString> ListedPaths() const
    {
        std::vector<QString> paths;
        for (const auto& row : Rows(SelectPage()->GetFileList()))
            paths.push_back(row[1]);
        return paths;
    }
};

TEST_F(MfsPages, StartsOnTheFileListInMultipleFileMode)
{
    EXPECT_EQ(ShownPage(), SelectPage());
    EXPECT_FALSE(Frame()->IsSingleFileMode());
    EXPECT_EQ(Doc()->m_pMFSContainer, nullptr);
}

TEST_F(MfsPages, ADuplicateIsRefusedOncePerDuplicate)
{
    const QString a = WriteFile("a.xls", mfsfiles::Sound("S", 2, 1));
    const QString b = WriteFile("b.xls", mfsfiles::Sound("S", 2, 2));
    // The second a is refused with one message, and b, added between, keeps its place.
    AddFiles({a, b, a});
    EXPECT_EQ(ListedPaths(), (std::vector<QString>{a, b}));
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{a + kDuplicate}));
    // Dropped files go through the same test, one at a time.
    const QString c = WriteFile("c.xls", mfsfiles::Sound("S", 2, 3));
    // b is already listed and the first c is new, so the drop adds c once and raises two more
    // messages, one for b and one for the second c.
    SelectPage()->GetFileList()->OnDropFiles({b, c, c});
    EXPECT_EQ(ListedPaths(), (std::vector<QString>{a, b, c}));
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{a + kDuplicate, b + kDuplicate, c + kDuplicate}));
}

TEST_F(MfsPages, RowsStayInListOrderPastNine)
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths.append(ScratchPath("f" + std::to_string(i) + ".xls"));
    AddFiles(paths);
    const auto rows = Rows(SelectPage()->GetFileList());
    ASSERT_EQ(rows.size(), 12u);
    // Twelve rows check that rows 10 to 12 follow row 9; sorted as text, "10" would come before
    // "2".
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)], (QStringList{QString::number(i + 1), paths[i]}));
}

TEST_F(MfsPages, RemoveTakesTheSelectedFileAndRemoveAllTheRest)
{
    const QStringList paths = {ScratchPath("a.xls"), ScratchPath("b.xls"), ScratchPath("c.xls")};
    AddFiles(paths);
    // The Remove file button with no row selected leaves all three files.
    SelectPage()->GetRemoveFileButton()->click();
    EXPECT_EQ(ListedPaths().size(), 3u) << "nothing selected, nothing removed";
    SelectPage()->GetFileList()->topLevelItem(1)->setSelected(true);
    SelectPage()->GetRemoveFileButton()->click();
    EXPECT_EQ(ListedPaths(), (std::vector<QString>{paths[0], paths[2]}));
    // After b goes, the remaining rows are renumbered, so c's row reads 2 and not 3.
    EXPECT_EQ(Rows(SelectPage()->GetFileList())[1][0], QStringLiteral("2"));
    SelectPage()->GetRemoveAllButton()->click();
    EXPECT_TRUE(ListedPaths().empty());
    // Remove all empties the container's source list as well as the view.
    EXPECT_TRUE(Doc()->m_pMFSContainer->m_SourceList.isEmpty());
}

// Alt+E is Add files' accelerator; Remove file answers to its own letter.
TEST_F(MfsPages, AltEAddsFilesAndRemoveFileHasALetterOfItsOwn)
{
    const QStringList paths = {ScratchPath("a.xls"), ScratchPath("b.xls")};
    // The chooser answers only when several files are asked for, so the list can only fill if Add
    // files asks for several.
    Doc()->SetFileChooser([paths](QWidget*, bool multiple) { return multiple ? paths : QStringList(); });
    Frame()->activateWindow();
    // The frame must be the active window before the key press, or the accelerator would not reach
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QTest::keyClick(Frame(), Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(ListedPaths(), (std::vector<QString>{paths[0], paths[1]}));
    // The ampersand puts the mnemonic on the o, which the Alt+O press below uses.
    EXPECT_EQ(SelectPage()->GetRemoveFileButton()->text(), QStringLiteral("Rem&ove file"));
    SelectPage()->GetFileList()->topLevelItem(0)->setSelected(true);
    // A button's letter clicks it as a user sees it: pressed, then released.
    QTest::keyClick(Frame(), Qt::Key_O, Qt::AltModifier);
    // The removal is polled for, with a limit of 2000, since the button is clicked through its
    // press and release.
    EXPECT_TRUE(WaitFor([this, paths] { return ListedPaths() == std::vector<QString>{paths[1]}; }, 2000));
}

// Page 8 starts at the stored "Recovered files save location", at the
// documents folder's "Recovered" without one, and takes a location newly
// applied on the settings page.
TEST_F(MfsPages, TheDestinationStartsAtTheStoredLocation)
{
    AddFiles({ScratchPath("a.xls")});
    SelectPage()->GetRepairAndSaveButton()->click();
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), DefaultRecoveredLocation());

    // The application is torn down before the location is stored and started again, so the stored
    // location is what it finds at start.
    m_pApp.reset();
    CRegManager().SetRecLocation(ScratchPath("kept"));
    StartApp();
    AddFiles({ScratchPath("a.xls")});
    SelectPage()->GetRepairAndSaveButton()->click();
    // The stored folder comes back with a trailing slash added.
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), ScratchPath("kept/"));

    Frame()->OnCommand(res::kCmdOptions);
    // View 11 is the settings page opened by the Options command.
    auto* settings = static_cast<CSettingView*>(Views()->GetView(11));
    ASSERT_EQ(ShownPage(), settings);
    settings->GetLocationBox()->setText(ScratchPath("later"));
    settings->GetApplyButton()->click();
    ASSERT_EQ(ShownPage(), OptionsPage());
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), ScratchPath("later/"));
    // Applying a location on the settings page goes back to the options page and updates both its
    // box and the document's folder.
    EXPECT_EQ(Doc()->m_strDestFolder, ScratchPath("later/"));

    // Text typed into the box stays until the folder itself changes.
    OptionsPage()->GetDestinationBox()->setText(ScratchPath("typed"));
    Frame()->OnCommand(res::kCmdBack);
    SelectPage()->GetRepairAndSaveButton()->click();
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), ScratchPath("typed"));
}

// With no file in the list (none added, or all removed) Repair and save
// says how to add files and the list page stays; no run starts.
TEST_F(MfsPages, AnEmptyListShowsHowToAddFilesAndStays)
{
    const QString hint = QStringLiteral("Please add the files to repair using [Add files].");
    // The list is still empty here, so Repair and save only shows the hint.
    StartRun(ScratchPath("out"));
    EXPECT_EQ(ShownPage(), SelectPage());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{hint}));

    AddFiles({ScratchPath("a.xls")});
    SelectPage()->GetRemoveAllButton()->click();
    StartRun(ScratchPath("out"));
    EXPECT_EQ(ShownPage(), SelectPage());
    // Messages accumulate across the test, so the second refusal makes two hints.
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{hint, hint}));
    EXPECT_EQ(g_bMFSRunning.load(), 0u);
    EXPECT_FALSE(ProgressPage()->IsTimerActive());
    // No run started: nothing is flagged running, the progress timer is off and the destination
    // folder was not created.
    EXPECT_FALSE(QFileInfo::exists(ScratchPath("out")));
}

// The result list's columns share its width at the window's smallest and a
// large size: the paths widen with the window, the status stays in view.
TEST_F(MfsPages, TheResultColumnsShareTheListsWidth)
{
    Views()->SetMultiSavedStatusView();
    Views()->SwitchView();
    const QTreeWidget* list = ResultsPage()->GetResultsList();
    int pathWidth = 0;
    // The minimum size comes first, so pathWidth starts at 0 there and must then grow at 1800 by
    // 1000.
    for (const QSize size : {Frame()->minimumSize(), QSize(1800, 1000)}) {
        SCOPED_TRACE(size.width());
        Frame()->resize(size);
        QApplication::processEvents();
        const int width = list->viewport()->width();
        int total = 0;
        for (int column = 0; column < list->columnCount(); ++column)
            total += list->columnWidth(column);
        EXPECT_LE(total, width);
        // The column widths may fall short of the viewport by at most one pixel per column, which
        // leaves room for rounding when the width is shared.
        EXPECT_GE(total, width - list->columnCount());
        // Column 3, the status, must end inside the viewport so it stays in view.
        EXPECT_LE(list->header()->sectionPosition(3) + list->columnWidth(3), width);
        EXPECT_GT(list->columnWidth(1), pathWidth);
        pathWidth = list->columnWidth(1);
    }
}

TEST_F(MfsPages, AnEmptyDestinationStartsNothing)
{
    AddFiles({ScratchPath("a.xls")});
    // An empty destination keeps the options page and raises one information message, without a
    // run.
    StartRun(QString());
    EXPECT_EQ(ShownPage(), OptionsPage());
    ASSERT_EQ(m_messages.Entries().size(), 1u);
    EXPECT_EQ(m_messages.Entries()[0].text,
              u"Please set the destination folder path to save the repaired file.");
    EXPECT_EQ(m_messages.Entries()[0].icon, MessageIcon::Information);
    EXPECT_EQ(g_bMFSRunning.load(), 0u);
}

TEST_F(MfsPages, TheDestinationBoxKeepsTheCaseTyped)
{
    AddFiles({WriteFile("a.xls", mfsfiles::Sound("S", 2, 1))});
    StartRun(ScratchPath("Out/MixedCase"));
    ASSERT_TRUE(WaitForRunEnd());
    // The destination folder keeps the case typed and gains a trailing slash, and the first file's
    // destination is built inside it.
    EXPECT_EQ(Doc()->m_pMFSContainer->m_strDestFolder, ScratchPath("Out/MixedCase/"));
    QString destination;
    ASSERT_TRUE(Doc()->m_pMFSContainer->GetDestination(0, destination));
    EXPECT_EQ(destination, ScratchPath("Out/MixedCase/a(Sarvik).xls"));
}

TEST_F(MfsPages, BrowseSetsTheFolderAndCancelChangesNothing)
{
    AddFiles({ScratchPath("a.xls")});
    SelectPage()->GetRepairAndSaveButton()->click();
    QString answer = ScratchPath("picked");
    OptionsPage()->SetFolderChooser([&answer](QWidget*, const QString& title) {
        EXPECT_EQ(title, QStringLiteral("Select the destination directory to save the file:"));
        return answer;
    });
    OptionsPage()->GetBrowseButton()->click();
    EXPECT_EQ(Doc()->m_strDestFolder, ScratchPath("picked/"));
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), ScratchPath("picked/"));
    // Clearing the answer stands for a cancelled chooser, which must leave the folder as it was.
    answer.clear();
    OptionsPage()->GetBrowseButton()->click();
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), ScratchPath("picked/"));
}

TEST_F(MfsPages, ToolsCommandsReachThePageButtons)
{
    const QString a = ScratchPath("a.xls");
    Doc()->SetFileChooser([a](QWidget*, bool multiple) { return multiple ? QStringList{a} : QStringList(); });
    EXPECT_TRUE(Frame()->IsCommandEnabled(res::kCmdSelect));
    Frame()->OnCommand(res::kCmdSelect);
    EXPECT_EQ(ListedPaths(), (std::vector<QString>{a}));
    Frame()->OnCommand(res::kCmdToolsSave);
    EXPECT_EQ(ShownPage(), OptionsPage());
    Frame()->OnCommand(res::kCmdBack);
    EXPECT_EQ(ShownPage(), SelectPage());
    Frame()->OnCommand(res::kCmdRepair);
    EXPECT_EQ(ShownPage(), OptionsPage());
    // Once on the options page the Select command is disabled.
    EXPECT_FALSE(Frame()->IsCommandEnabled(res::kCmdSelect));
}

TEST_F(MfsPages, OnlySavedRowsOpenAndNeverThroughAShell)
{
    const QString good = WriteFile("good.xls", mfsfiles::Sound("S", 2, 1));
    // absent.xls is never written, so its row fails and has no saved file.
    AddFiles({good, ScratchPath("absent.xls")});
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForRunEnd());
    ShowResults();
    CMFSRSStatusListCtrl* list = ResultsPage()->GetResultsList();
    // With no row selected the Open file action opens nothing.
    list->OnOpenRepairedFile();
    EXPECT_TRUE(m_opened.empty()) << "nothing selected";

    list->topLevelItem(1)->setSelected(true);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_TRUE(m_opened.empty()) << "a failed row opens nothing";

    list->clearSelection();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], ScratchPath("out/good(Sarvik).xls"));

    // The context menu's single item does the same.
    bool menuSeen = false;
    // menuSeen is checked right after sendEvent returns, so the menu must be shown and handled
    // while sendEvent runs; this timer finds the visible menu among the top-level widgets, checks
    // its one action and triggers it.
    QTimer::singleShot(50, [&menuSeen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(widget);
            if (!menu || !menu->isVisible())
                continue;
            menuSeen = true;
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Open file"));
            menu->actions()[0]->trigger();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_TRUE(menuSeen);
    // The menu's action makes a second open.
    EXPECT_EQ(m_opened.size(), 2u);
}

TEST_F(MfsPages, SaveIsRefusedWhileARunIsInProgress)
{
    AddFiles({ScratchPath("a.xls")});
    // The flag alone stands for a run in progress, so StartRun keeps the options page.
    g_bMFSRunning.store(1);
    StartRun(ScratchPath("out"));
    EXPECT_EQ(ShownPage(), OptionsPage());
    // The flag is reset after EXPECT checks, which do not leave the test on failure, so the reset
    // always runs.
    g_bMFSRunning.store(0);
}

} // namespace
