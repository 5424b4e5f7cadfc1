/*
 * Checks the view manager that holds the twelve wizard pages in the frame's page stack: their
 * classes, indices, control ids and parents, the page shown at start, index stepping, entry to and
 * exit from the settings page, and that index setters leave the shown page alone until SwitchView.
 * A parameterised suite starts the app under several stored start-up modes. Two plain tests build
 * a CTQExcelApp directly to check its fonts and a start-up with a file that cannot be opened.
 */
#include "AppTestSupport.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CSFSRepairStatusView.h"
#include "CSFSSaveOptionView.h"
#include "CSFSSavedStatusView.h"
#include "CSFSSavingProgressView.h"
#include "CSFSSelectFileView.h"
#include "CSettingView.h"
#include "CTQExcelView.h"

#include <QDir>
#include <QStackedWidget>

#include <typeinfo>

namespace {

class ViewManager : public CStartedAppTest {};

TEST_F(ViewManager, TwelvePagesInIndexOrder)
{
    // Expected class of each page, in index order 0 to 11.
    const std::type_info* classes[] = {
        &typeid(CSFSSelectFileView),     &typeid(CSFSRepairProgressView),
        &typeid(CSFSRepairStatusView),   &typeid(CSFSPreViewData),
        &typeid(CSFSSaveOptionView),     &typeid(CSFSSavingProgressView),
        &typeid(CSFSSavedStatusView),    &typeid(CMFSSelectFileView),
        &typeid(CMFSSaveOptionView),     &typeid(CMFSRepairSaveProgressView),
        &typeid(CMFSRepairSavedStatusView), &typeid(CSettingView),
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        CWizardPage* page = Views()->GetView(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(typeid(*page), *classes[i]);
        EXPECT_EQ(page->PageIndex(), i);
        // Control ids run from 59649 for page 0 to 59660 for page 11.
        EXPECT_EQ(page->property("controlId").toInt(), 59649 + i);
        EXPECT_EQ(page->GetDocument(), Doc());
        EXPECT_EQ(page->GetParentFrame(), Frame());
        EXPECT_EQ(page->parentWidget(), Frame()->GetPageStack());
    }
    // Indices out of range on either side give null.
    EXPECT_EQ(Views()->GetView(12), nullptr);
    EXPECT_EQ(Views()->GetView(-1), nullptr);
    EXPECT_EQ(static_cast<CWizardPage*>(Views()->GetMultiSaveOptionView()), Views()->GetView(8));
}

TEST_F(ViewManager, StartsOnTheFirstPageWithOnlyItShown)
{
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
    // The frame's initial view is hidden once page 0 is shown.
    EXPECT_FALSE(Frame()->GetInitialView()->isVisible());
    for (int i = 1; i < 12; ++i)
        EXPECT_FALSE(Views()->GetView(i)->isVisible()) << i;
}

TEST_F(ViewManager, IndexStepsStopAtTheEnds)
{
    // Stepping back from 0 fails and leaves the index at 0; eleven steps forward reach 11, and a
    // twelfth fails.
    EXPECT_FALSE(Views()->PreviousView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);
    for (int i = 1; i < 12; ++i)
        EXPECT_TRUE(Views()->NextView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 11);
    EXPECT_FALSE(Views()->NextView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 11);
}

TEST_F(ViewManager, SettingsPageRemembersWhereItWasEntered)
{
    // Entering from 4 remembers 4; leaving restores 4 and leaves 11 as the remembered index.
    Views()->SetSaveOptionView();
    EXPECT_TRUE(Views()->EnterSettingsView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 11);
    EXPECT_FALSE(Views()->EnterSettingsView()); // twice: refused, 4 kept
    EXPECT_TRUE(Views()->LeaveSettingsView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 4);
    EXPECT_EQ(Views()->GetRememberedIndex(), 11);
}

TEST_F(ViewManager, LeavingSettingsReachedByNextStaysThere)
{
    // Reached by NextView instead of EnterSettingsView, leaving still succeeds but the index stays
    // at 11.
    for (int i = 0; i < 11; ++i)
        Views()->NextView();
    EXPECT_TRUE(Views()->LeaveSettingsView());
    EXPECT_EQ(Views()->GetCurrentIndex(), 11);
}

TEST_F(ViewManager, IndexSettersOnlySetTheIndex)
{
    const std::pair<void (CViewManger::*)(), int> setters[] = {
        {&CViewManger::SetSelectFileView, 0},        {&CViewManger::SetRepairProgressView, 1},
        {&CViewManger::SetPreviewView, 3},           {&CViewManger::SetSaveOptionView, 4},
        {&CViewManger::SetMultiSelectFileView, 7},   {&CViewManger::SetMultiSaveProgressView, 9},
        {&CViewManger::SetMultiSavedStatusView, 10},
    };
    for (const auto& [setter, index] : setters) {
        (Views()->*setter)();
        EXPECT_EQ(Views()->GetCurrentIndex(), index);
        // After every setter the shown page is still page 0.
        EXPECT_EQ(ShownPage(), Views()->GetView(0));
    }
}

// Counts the show and hide hooks it gets.
class CProbePage : public CWizardPage {
public:
    using CWizardPage::CWizardPage;
    // Increments the show or the hide counter.
    void OnShowWindow(bool show) override { (show ? shown : hidden)++; }
    int shown = 0;
    int hidden = 0;
};

TEST_F(ViewManager, SwitchCallsTheHooksEvenWhenThePageStays)
{
    // The probe takes index 10 under id 59649 + 10 = 59659, so selecting index 10 makes the switch
    // show it.
    auto* probe = new CProbePage(10);
    ASSERT_TRUE(Views()->CreateView(probe, 59659));
    Views()->SetMultiSavedStatusView();
    ASSERT_TRUE(Views()->SwitchView());
    EXPECT_EQ(ShownPage(), probe);
    EXPECT_EQ(probe->shown, 1);
    EXPECT_EQ(probe->hidden, 0);
    // Switching to the page already shown runs its hide hook and then its show hook again.
    ASSERT_TRUE(Views()->SwitchView());
    EXPECT_EQ(probe->shown, 2);
    EXPECT_EQ(probe->hidden, 1);
    Views()->SetSelectFileView();
    Views()->SwitchView();
    EXPECT_EQ(probe->hidden, 2);
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

struct StartUpCase {
    // Start-up mode text written to the store before the app starts.
    const char* stored; // null: nothing stored
    int page;
    bool singleFile;
};

class StartUp : public CAppTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUp, ModeAndFirstPage)
{
    if (GetParam().stored)
        StoreStartUpMode(GetParam().stored);
    StartApp();
    EXPECT_EQ(Views()->GetCurrentIndex(), GetParam().page);
    EXPECT_EQ(ShownPage(), Views()->GetView(GetParam().page));
    EXPECT_EQ(Frame()->IsSingleFileMode(), GetParam().singleFile);
}

// Only the exact text "M" starts on the multi-file page 7; lower case, empty, a leading space and
// nothing stored all start on page 0 in single-file mode.
INSTANTIATE_TEST_SUITE_P(Modes, StartUp,
                         ::testing::Values(StartUpCase{"M", 7, false}, StartUpCase{"m", 0, true},
                                           StartUpCase{"S", 0, true}, StartUpCase{"", 0, true},
                                           StartUpCase{" M", 0, true}, StartUpCase{nullptr, 0, true}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(ViewManager, ApplicationDirectoryIsTheWorkingDirectory)
{
    // The app directory is the working directory with a trailing slash.
    EXPECT_EQ(m_pApp->GetAppDirectory(), QDir::currentPath() + "/");
    EXPECT_EQ(Doc()->m_strDestFolder, DefaultRecoveredLocation());
}

TEST(AppFonts, VerdanaAndArialOfOneSize)
{
    // The Qt application must exist before the app object builds its fonts.
    EnsureQtApp();
    CTQExcelApp app;
    EXPECT_EQ(app.GetAppFont().family(), "Verdana");
    const QStringList arialOrTwin = {"Arial", "Liberation Sans"};
    // The confirmation font may resolve to either of two family names; both fonts share one pixel
    // size.
    EXPECT_TRUE(arialOrTwin.contains(app.GetConfirmationFont().family()));
    EXPECT_EQ(app.GetAppFont().pixelSize(), app.GetConfirmationFont().pixelSize());
    EXPECT_EQ(app.GetAppFont().weight(), QFont::Normal);
    EXPECT_EQ(TheApp(), &app);
}

TEST(AppStartUp, AFileThatCannotBeOpenedEndsStartUp)
{
    EnsureQtApp();
    CRecordingMessageSink messages;
    CScopedMessageSink install(messages);
    CTQExcelApp app;
    // InitInstance returns false and posts exactly one message when the given file cannot be
    // opened.
    EXPECT_FALSE(app.InitInstance({"/nonexistent/book.xls"}));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], u"Failed to open document.");
}

} // namespace
