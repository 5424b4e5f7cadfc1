/*
 * Drives the single-file recovery wizard through its pages. On the select page a path is typed or
 * chosen and Recover is clicked. A parse then runs on a worker thread while the repair page polls
 * global counters. When the parse ends, the poll moves the wizard to the preview (view 3) or back
 * to the select page. Tests steer the worker through shared atomics and a CHoldingSink put in
 * front of the progress bar, which pauses the worker at a chosen report so the app can be examined
 * mid-parse. TearDown releases any held worker and waits for it before the sink goes. The file
 * also checks the rules for the default destination name.
 */
#include "AppTestSupport.h"
#include "CCustomTabCtrl.h"
#include "CDlgProcesAlert.h"
#include "CEditFormulaBar.h"
#include "CEndOnSignal.h"
#include "CEditSourceFile.h"
#include "CExcelData.h"
#include "CHyperLinkCustom.h"
#include "CPageButton.h"
#include "CRegManager.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CSFSSaveOptionView.h"
#include "CSFSSelectFileView.h"
#include "CSheetView.h"
#include "CSheetViewer.h"
#include "CStaticRepairStatus.h"
#include "CStepLinkPage.h"
#include "DestinationName.h"
#include "PageLayout.h"
#include "ParseState.h"
#include "PreviewFillState.h"
#include "ResourceIds.h"
#include "TestFiles.h"
#include "Text.h"
#include "WorkerFlags.h"

#include "SingleFileFixture.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>

namespace {

// These are compared with the message box text exactly, \r\n breaks included.
constexpr char16_t kNoSourceMessage[] =
    u"Please select the corrupt file using [Select file] and \r\nclick [Recover].";
constexpr char16_t kNoFileMessage[] =
    u"File does not exist. Please select the file\r\n using [Select file] button.";

// Each fixture sheet has kRows rows. Every row adds one NUMBER, one label, one RK and one formula
// cell, which the counter checks below multiply out.
constexpr uint16_t kRows = kFixtureRows;

class SingleFileRepair : public CStartedAppTest {
protected:
    // Every test starts with zeroed parse counters and a damaged two-sheet workbook in its own
    // scratch folder.
    void SetUp() override
    {
        CStartedAppTest::SetUp();
        ResetParseCounters();
        m_source = QPath(m_dir.Write("Damaged Book.xls", DamagedWorkbook()));
    }
    void TearDown() override
    {
        // A worker that a test left held runs to its end before its sink goes.
        g_bPauseParse.Clear();
        // Waits up to 1000 × 10 ms, about 10 s, for a worker to notice the cleared pause and
        // finish.
        for (int i = 0; i < 1000 && g_bParseRunning.load(); ++i)
            QThread::msleep(10);
        // The page is detached from the sink before m_sink is destroyed with the fixture, so no
        // late report reaches a freed sink. RepairPage is null in tests that have already reset
        // m_pApp.
        if (RepairPage())
            RepairPage()->SetProgressSink(nullptr);
        CStartedAppTest::TearDown();
        ResetParseCounters();
    }

    CSFSSelectFileView* SelectPage() const { return Views()->GetSelectFileView(); }
    CSFSRepairProgressView* RepairPage() const
    {
        // Returns null once m_pApp is reset, so TearDown can run after a test destroyed the app.
        return m_pApp ? Views()->GetRepairProgressView() : nullptr;
    }
    QString BoxText() const { return SelectPage()->GetSourceBox()->text(); }
    // Clears the box, then types key by key, as a user would, so the box's own handlers see the
    // text.
    void TypeSource(const QString& text)
    {
        SelectPage()->GetSourceBox()->clear();
        QTest::keyClicks(SelectPage()->GetSourceBox(), text);
    }
    QString CounterText(int n) const { return RepairPage()->GetCounter(n)->GetStatusText(); }
    // The parse has ended once g_bParseRunning is 0. The wait allows up to 10000 ms.
    bool ParseEnded() { return WaitFor([] { return g_bParseRunning.load() == 0; }, 10000); }
    // Puts a holding sink in front of the repair page's bar.
    CHoldingSink& HoldWhen(std::function<bool()> when)
    {
        // The sink pauses the worker through g_bPauseParse, the same flag ResumeRepairThread and
        // the Stop question work on.
        m_sink = std::make_unique<CHoldingSink>(g_bPauseParse, std::move(when));
        RepairPage()->SetProgressSink(m_sink.get());
        return *m_sink;
    }
    // Starts a recovery of the fixture that the worker holds at its first report.
    void RecoverHeld()
    {
        // A predicate that is always true holds the worker at its very first SetRange or SetPos.
        CHoldingSink& sink = HoldWhen([] { return true; });
        TypeSource(m_source);
        SelectPage()->GetRecoverButton()->click();
        // The worker is paused from here on, so the test sees the app mid-parse until the pause is
        // cleared.
        ASSERT_TRUE(WaitFor([&sink] { return sink.Held(); }));
    }

    // Recovers the fixture and clicks a formula cell of its preview: the grid
    // and the formula bar then point into the recovered data.
    void PreviewWithAFormulaChosen()
    {
        TypeSource(m_source);
        SelectPage()->GetRecoverButton()->click();
        ASSERT_TRUE(ParseEnded());
        // View 3 is the preview page. The preview fill is then awaited so the grid is complete
        // before a cell is chosen.
        ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
        ASSERT_TRUE(WaitFor([] { return g_bPreviewFilling.load() == 0; }, 10000));
        CSFSPreViewData* preview = Views()->GetPreviewView();
        CSheetView* grid = preview->GetViewer()->GetCurrentView();
        ASSERT_NE(grid, nullptr);
        // The grid is synced with its store before the focus moves. A non-empty formula bar then
        // shows that the chosen cell holds a formula.
        grid->SyncWithStore();
        grid->SetFocusCell(2, 4);
        ASSERT_FALSE(preview->GetFormulaBar()->text().isEmpty());
        // Back on the select page, the grid and formula bar still point into the first recovery's
        // data.
        preview->GetBackButton()->click();
        ASSERT_EQ(ShownPage(), SelectPage());
    }
    // A workbook of one sheet, "Other", beside the fixture.
    QString OtherSource()
    {
        // One sheet of three rows, so a second recovery is quick and its single tab is easy to
        // tell apart.
        const auto stream = WorkbookStream({"red"}, {{"Other", FixtureSheetRecords(3)}});
        return QPath(m_dir.Write("Other.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes));
    }

    std::unique_ptr<CHoldingSink> m_sink;
    ScratchDir m_dir;
    QString m_source;
};

// Covers the naming rules for the default destination. The suffix goes before the file name's last
// extension, and ".xls" is added when the name has none. A dot in a folder name is not an
// extension, and the extension's case is kept. A taken name gets _0, then _1 after the suffix. For
// example, with book(Sarvik).xls and book(Sarvik)_0.xls present, the result is book(Sarvik)_1.xls.
TEST(DefaultDestination, SuffixBeforeTheFileNamesExtensionThenACounter)
{
    struct Case {
        const char* source;
        const char* suffix;
        std::vector<const char*> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"/book.xls", "(Sarvik)", {}, "/book(Sarvik).xls"},
        {"/book.xls", "(Sarvik)", {"/book(Sarvik).xls"}, "/book(Sarvik)_0.xls"},
        {"/book.xls", "(Sarvik)", {"/book(Sarvik).xls", "/book(Sarvik)_0.xls"}, "/book(Sarvik)_1.xls"},
        {"/Book.XLS", "-fixed", {}, "/Book-fixed.XLS"},
        {"/book", "(Sarvik)", {}, "/book(Sarvik).xls"},
        {"/book", "(Sarvik)", {"/book(Sarvik).xls"}, "/book(Sarvik)_0.xls"},
        {"/my.folder/book", "(Sarvik)", {}, "/my.folder/book(Sarvik).xls"},
        {"/my.folder/a.b.xls", "(Sarvik)", {}, "/my.folder/a.b(Sarvik).xls"},
        // A folder of the candidate's name is skipped like a file.
        {"/data.xls", "(Sarvik)", {"/data(Sarvik).xls/"}, "/data(Sarvik)_0.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir caseDir;
        const QString base = QPath(caseDir.path());
        // my.folder is made in every case so the cases that use it have a real parent folder.
        std::filesystem::create_directories(caseDir.path() / "my.folder");
        for (const char* name : c.existing) {
            const QString path = base + QString::fromUtf8(name);
            // A trailing slash marks an existing entry that is made as a folder instead of a file.
            if (path.endsWith(QLatin1Char('/'))) {
                std::filesystem::create_directories(path.toStdString());
                continue;
            }
            QFile file(path);
            // Opening for writing leaves an empty file, enough to take the name.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(DefaultDestinationName(base + QString::fromUtf8(c.source), QString::fromUtf8(c.suffix)),
                  base + QString::fromUtf8(c.expected));
    }
}

TEST_F(SingleFileRepair, PagesHaveTheirControlsInPlace)
{
    // A fixed frame size makes the layout numbers checkable. processEvents lets the resize reach
    // the pages first.
    Frame()->resize(1000, 700);
    QCoreApplication::processEvents();
    CSFSSelectFileView* select = SelectPage();
    const QSize c = ClientSize(select);
    // With client width W, the box starts at x = 200 and is W - 215 wide, so it ends at W - 15.
    // That is the right edge of the hint rectangle too.
    EXPECT_EQ(ClientGeometry(select, select->GetSourceBox()), QRect(200, c.height() / 2 - 12, c.width() - 215, 20));
    // Select ends at W - 270 + 115 = W - 155, leaving 20 pixels before Recover at W - 135, which
    // ends 20 pixels from the edge.
    EXPECT_EQ(ClientGeometry(select, select->GetSelectButton()), QRect(c.width() - 270, c.height() - 62, 115, 42));
    EXPECT_EQ(ClientGeometry(select, select->GetRecoverButton()), QRect(c.width() - 135, c.height() - 62, 115, 42));
    EXPECT_EQ(select->GetHintRect(), QRect(QPoint(200, c.height() / 2 - 12), QPoint(c.width() - 15, c.height() / 2 + 8)));
    EXPECT_EQ(select->GetSelectButton()->text(), QStringLiteral("&Select file"));
    EXPECT_EQ(select->GetRecoverButton()->text(), QStringLiteral("&Recover"));
    EXPECT_FALSE(select->GetSelectButton()->icon().isNull());

    // Switches to the repair page without a parse, only to check its layout and first texts.
    Views()->SetRepairProgressView();
    Views()->SwitchView();
    QCoreApplication::processEvents();
    CSFSRepairProgressView* repair = RepairPage();
    const QSize r = ClientSize(repair);
    // The counters form two columns, at x = 200 and x = 405, with rows 23 pixels apart from y =
    // 105.
    const QRect counters[] = {{200, 105, 200, 18}, {200, 128, 200, 18}, {200, 151, 200, 18}, {200, 174, 200, 18},
                              {405, 105, 200, 18}, {405, 128, 200, 18}, {405, 151, 200, 18}};
    const char* firstTexts[] = {"Text cells: -", "Formula cells: -", "Number cells: -", "Other cells: -",
                                "Sheets: -",     "Charts: -",        "Pictures: -"};
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ClientGeometry(repair, repair->GetCounter(n)), counters[n]);
        // Before any poll, counter 2 reads "Number cells: -". After a poll it reads "Numeric
        // cells: - n", as the later checks show.
        EXPECT_EQ(CounterText(n), QString::fromLatin1(firstTexts[n]));
        // Charts and pictures never appear.
        EXPECT_EQ(repair->GetCounter(n)->isVisible(), n < 5);
    }
    EXPECT_EQ(ClientGeometry(repair, repair->GetProgressBar()), QRect(200, 220, r.width() - 300, 30));
    EXPECT_EQ(ClientGeometry(repair, repair->GetStopButton()), QRect(r.width() - 107, r.height() - 61, 87, 41));
    EXPECT_EQ(repair->GetStopButton()->text(), QStringLiteral("&Stop"));
}

TEST_F(SingleFileRepair, ChooseRecoverWatchTheCountersAndArriveAtThePreview)
{
    // Select file opens the file dialog; the test answers it as a user would.
    m_dialogActors.emplace_back(ActOnNextDialog([this](QDialog* dialog) {
        // The dialog actor runs while the Select button's click shows the dialog modally.
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // The full path typed into the name box is the choice, whether or not
        // the dialog has listed the folder yet or holds the focus.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(m_source);
        EXPECT_EQ(files->selectedFiles(), QStringList{m_source});
        // Closing with Accepted takes the typed name as it stands; the
        // dialog's own existence check waits for its folder model.
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
    }));
    // The click returns once the actor has accepted the dialog, and the choice lands in both the
    // box and the document.
    SelectPage()->GetSelectButton()->click();
    EXPECT_EQ(BoxText(), m_source);
    EXPECT_EQ(Doc()->GetSourceFile(), m_source);

    // The worker is held once the sheets are found, before their cells.
    CHoldingSink& sink = HoldWhen([] { return g_nSheets.load() > 0; });
    SelectPage()->GetRecoverButton()->click();
    // Recover switches to the repair page (index 1) at once, creates the document's Excel data for
    // the source and starts polling.
    EXPECT_EQ(ShownPage(), RepairPage());
    EXPECT_EQ(Views()->GetCurrentIndex(), 1);
    ASSERT_NE(Doc()->GetExcelData(), nullptr);
    EXPECT_EQ(QString::fromStdU16String(Doc()->GetExcelData()->GetFileName()), m_source);
    EXPECT_TRUE(RepairPage()->IsPolling());
    // While the parse runs every step link is off.
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(RepairPage()->GetStepLink(n)->IsDisabled());
    ASSERT_TRUE(WaitFor([&sink] { return sink.Held(); }));

    // One poll run by hand while the worker is held: the two sheets are counted, but no numeric
    // cell yet.
    RepairPage()->OnTimer();
    EXPECT_EQ(CounterText(2), QStringLiteral("Numeric cells: - 0"));
    EXPECT_EQ(CounterText(4), QStringLiteral("Sheets: - 2"));

    // Clears the pause so the held worker runs to its end.
    SelectPage()->ResumeRepairThread();
    ASSERT_TRUE(ParseEnded());
    EXPECT_EQ(g_bParseSucceeded.load(), 1);
    // 4 × 40 = 160: each row of each of the two sheets has a NUMBER in A and an RK in C. Formulas
    // are one per row per sheet, 2 × 40 = 80.
    EXPECT_EQ(g_nNumericCells.load(), 4 * kRows);
    EXPECT_EQ(g_nFormulaCells.load(), 2 * kRows);
    EXPECT_EQ(g_nSheets.load(), 2);

    // The poll moves the wizard on to the preview and zeroes the counters.
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
    EXPECT_FALSE(RepairPage()->IsPolling());
    EXPECT_EQ(g_nNumericCells.load(), 0);
    const char* zeroTexts[] = {"Text cells: - 0", "Formula cells: - 0", "Numeric cells: - 0", "Other cells: - 0",
                               "Sheets: - 0"};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(CounterText(n), QString::fromLatin1(zeroTexts[n]));
    // The destination is the source's name with the stored default suffix before ".xls".
    EXPECT_EQ(Views()->GetSaveOptionView()->GetDestinationPath(),
              QPath(m_dir.path() / "Damaged Book(Sarvik).xls"));
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(SingleFileRepair, PollTextsShowTheCountersAsUnsignedNumbers)
{
    // Marks a parse as running for the poll. It is cleared at the end, or TearDown would wait its
    // full 10 s.
    g_bParseRunning.store(1);
    std::atomic<int32_t>* counters[] = {&g_nTextCells, &g_nFormulaCells, &g_nNumericCells, &g_nOtherCells,
                                        &g_nSheets,    &g_nCharts,       &g_nPictures};
    // Counter n holds n × 11, so the texts run 0, 11, …, 66.
    for (int n = 0; n < 7; ++n)
        counters[n]->store(n * 11);
    RepairPage()->OnTimer();
    const char* texts[] = {"Text cells: - 0",  "Formula cells: - 11", "Numeric cells: - 22", "Other cells: - 33",
                           "Sheets: - 44",     "Charts: - 55",        "Pictures: - 66"};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(CounterText(n), QString::fromLatin1(texts[n]));
    // The int32 -1 shows as 4294967295: the poll prints the 32 bits as unsigned.
    g_nTextCells.store(-1);
    RepairPage()->OnTimer();
    EXPECT_EQ(CounterText(0), QStringLiteral("Text cells: - 4294967295"));
    g_bParseRunning.store(0);
}

TEST_F(SingleFileRepair, BadSourcesAreRefusedWithAMessageAndNothingStarts)
{
    // A folder with an .xls name, which must be refused like a missing file.
    ScratchDir folder;
    std::filesystem::create_directories(folder.path() / "Folder.xls");
    struct Case {
        const char* what;
        QString typed;
        std::u16string message;
    };
    const QString folderPath = QPath(folder.path() / "Folder.xls");
    const Case cases[] = {
        {"empty", QString(), kNoSourceMessage},
        {"missing", QPath(m_dir.path() / "Absent.xls"), kNoFileMessage},
        {"a folder", folderPath,
         folderPath.toStdU16String() +
             u" is a folder, not a file. Please select the file\r\n using [Select file] button."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must add exactly one message to those already shown.
        const size_t before = m_messages.Texts().size();
        TypeSource(c.typed);
        SelectPage()->GetRecoverButton()->click();
        ASSERT_EQ(m_messages.Texts().size(), before + 1);
        EXPECT_EQ(m_messages.Texts().back(), c.message);
        // Each refusal is captioned with the product name and shows no icon.
        EXPECT_EQ(m_messages.Entries().back().caption, kProductName);
        EXPECT_EQ(m_messages.Entries().back().icon, MessageIcon::None);
        EXPECT_EQ(ShownPage(), SelectPage());
        EXPECT_EQ(g_bParseRunning.load(), 0);
        // A refused source creates no Excel data, starts no parse or poll, and leaves the select
        // page shown.
        EXPECT_EQ(Doc()->GetExcelData(), nullptr);
        EXPECT_FALSE(RepairPage()->IsPolling());
    }
}

// Enter in the path box recovers, as the Recover button does.
TEST_F(SingleFileRepair, EnterInThePathBoxRecovers)
{
    TypeSource(m_source);
    // Return in the box starts a recovery with the typed path, as the Recover button does.
    QTest::keyClick(SelectPage()->GetSourceBox(), Qt::Key_Return);
    EXPECT_EQ(Doc()->GetSourceFile(), m_source);
    ASSERT_TRUE(ParseEnded());
    EXPECT_EQ(g_bParseSucceeded.load(), 1);
}

// The Open dialog starts in the folder of the path already typed.
TEST_F(SingleFileRepair, TheOpenDialogStartsInTheTypedPathsFolder)
{
    std::filesystem::create_directories(m_dir.path() / "Typed Folder");
    TypeSource(QPath(m_dir.path() / "Typed Folder" / "Book.xls"));
    QString folder;
    // The actor records the folder the dialog opened in, then rejects it.
    ActOnNextDialog([&folder](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            folder = files->directory().absolutePath();
        dialog->reject();
    });
    // OnSelectFile is called directly, so the dialog opens from the typed path in the box.
    SelectPage()->OnSelectFile();
    EXPECT_EQ(folder, QPath(m_dir.path() / "Typed Folder"));
}

TEST_F(SingleFileRepair, TypedPathsKeepTheirCase)
{
    // A mixed-case name must not be folded anywhere along the way, from the box to the
    // destination.
    const QString mixed = QPath(m_dir.Write("MiXed.XLS", DamagedWorkbook()));
    TypeSource(mixed);
    EXPECT_EQ(BoxText(), mixed);
    SelectPage()->GetRecoverButton()->click();
    EXPECT_EQ(Doc()->GetSourceFile(), mixed);
    ASSERT_TRUE(ParseEnded());
    EXPECT_EQ(g_bParseSucceeded.load(), 1);
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
    // The suffix goes before ".XLS", and the extension's case is kept.
    EXPECT_EQ(Views()->GetSaveOptionView()->GetDestinationPath(), QPath(m_dir.path() / "MiXed(Sarvik).XLS"));
}

TEST_F(SingleFileRepair, StopAnsweredNoLetsTheParseRunOn)
{
    RecoverHeld();
    bool heldWhileAsked = false;
    // The callback runs while the Stop question is up and records whether the worker is still
    // paused then.
    AnswerNextDialog(EAnswer::NoButton, [&heldWhileAsked] { heldWhileAsked = g_bPauseParse.IsSet(); });
    // Stop keeps the worker paused while asking. No clears the pause without setting g_bSkipParse,
    // so the parse completes normally.
    RepairPage()->GetStopButton()->click();
    EXPECT_EQ(m_nDialogsSeen, 1);
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_FALSE(g_bPauseParse.IsSet());
    EXPECT_EQ(g_bSkipParse.load(), 0);
    ASSERT_TRUE(ParseEnded());
    EXPECT_EQ(g_bParseSucceeded.load(), 1);
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
}

TEST_F(SingleFileRepair, StopAnsweredYesAbandonsTheParseAndReturnsToTheFirstPage)
{
    RecoverHeld();
    AnswerNextDialog(EAnswer::YesButton);
    // Yes returns kYes and clears the pause, so the worker can wake and end. The parse then ends
    // without success.
    EXPECT_EQ(RepairPage()->OnStopRepairing(), CDlgProcesAlert::kYes);
    EXPECT_FALSE(g_bPauseParse.IsSet());
    ASSERT_TRUE(ParseEnded());
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == SelectPage(); }));
    EXPECT_EQ(BoxText(), m_source);
    EXPECT_TRUE(m_messages.Texts().empty());
    // Stop after the end asks nothing.
    EXPECT_EQ(RepairPage()->OnStopRepairing(), CDlgProcesAlert::kNo);
    EXPECT_EQ(m_nDialogsSeen, 1);
}

TEST_F(SingleFileRepair, ClosingDuringTheParseClosesOnceItHasEnded)
{
    RecoverHeld();
    AnswerNextDialog(EAnswer::YesButton);
    // A close during the parse asks first. Yes refuses the close for now and sets g_bClosePending,
    // and the window goes only after the parse ends.
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(g_bClosePending.load(), 1);
    ASSERT_TRUE(ParseEnded());
    EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }));
    // The poll closed the window instead of switching pages.
    EXPECT_EQ(Views()->GetCurrentIndex(), 1);
}

TEST_F(SingleFileRepair, LeavingThePageDuringTheParseShowsTheNewPageAfterIt)
{
    RecoverHeld();
    AnswerNextDialog(EAnswer::YesButton);
    // The command sets the target index 7 at once, but the repair page stays shown until the parse
    // ends.
    Frame()->OnCommand(res::kCmdMultiFile);
    EXPECT_EQ(Views()->GetCurrentIndex(), 7);
    EXPECT_EQ(ShownPage(), RepairPage());
    ASSERT_TRUE(ParseEnded());
    EXPECT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(7); }));
}

TEST_F(SingleFileRepair, TheAppGoingDuringAPreviewFillEndsTheFillBeforeTheData)
{
    // A sheet long enough that its fill still runs when the preview shows.
    const auto stream = WorkbookStream({"red"}, {{"Long", FixtureSheetRecords(30000)}});
    TypeSource(QPath(m_dir.Write("Long.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes)));
    SelectPage()->GetRecoverButton()->click();
    ASSERT_TRUE(ParseEnded());
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
    // Whether the fill is still running depends on timing, so the test is skipped when it has
    // already ended.
    if (!g_bPreviewFilling.load())
        GTEST_SKIP() << "the fill ended before the preview showed";
    // The frame goes with the document it holds; the fill reads that
    // document, so it must have ended first (a use after free otherwise).
    m_pApp.reset();
    // Destroying the app must have stopped the fill by the time reset returns.
    EXPECT_EQ(g_bPreviewFilling.load(), 0);
}

TEST_F(SingleFileRepair, RecoverIsRefusedWhileAParseRuns)
{
    RecoverHeld();
    // The pointer is kept to show that a second OnRecover leaves the running parse's data in
    // place.
    CExcelData* running = Doc()->GetExcelData();
    Views()->SetSelectFileView();
    Views()->SwitchView();
    SelectPage()->OnRecover();
    EXPECT_EQ(Doc()->GetExcelData(), running);
    EXPECT_EQ(ShownPage(), SelectPage());
}

// The grid of the first preview, its chosen formula cell among them, pointed
// into the data the second recovery frees; showing the preview again read
// it (a use after free the sanitizers catch).
TEST_F(SingleFileRepair, ASecondRecoveryAfterAChosenFormulaShowsOnlyTheNewWorkbook)
{
    // Leaves the first preview's grid and formula bar pointing into the first recovery's data.
    PreviewWithAFormulaChosen();
    TypeSource(OtherSource());
    SelectPage()->GetRecoverButton()->click();
    ASSERT_TRUE(ParseEnded());
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
    CSFSPreViewData* preview = Views()->GetPreviewView();
    // Only the new workbook's single sheet has a tab, and the formula bar no longer shows the old
    // cell.
    ASSERT_EQ(preview->GetTabCtrl()->count(), 1);
    EXPECT_EQ(preview->GetTabCtrl()->tabText(0), QStringLiteral("Other"));
    EXPECT_TRUE(preview->GetFormulaBar()->text().isEmpty());
}

// While the second file is parsed, the preview has nothing to show and no
// save starts over the data the parse still fills.
TEST_F(SingleFileRepair, DuringASecondParseThePreviewAndSaveLinksReachNoData)
{
    PreviewWithAFormulaChosen();
    // RecoverHeld types m_source, so replacing it first makes the held parse run on the one-sheet
    // workbook.
    m_source = OtherSource();
    RecoverHeld();
    // Next, a command a user can put on the tool bar, leads to page 2,
    // whose links are always live.
    Frame()->OnCommand(res::kCmdNext);
    auto* statusPage = static_cast<CStepLinkPage*>(Views()->GetView(2));
    ASSERT_EQ(ShownPage(), statusPage);
    statusPage->SendCommand(res::kIdLinkViewFile);
    EXPECT_EQ(ShownPage(), Views()->GetView(3));
    // While the second parse is held, the preview has no viewer and starts no fill.
    EXPECT_EQ(Views()->GetPreviewView()->GetViewer(), nullptr);
    EXPECT_EQ(g_bPreviewFilling.load(), 0);
    statusPage->SendCommand(res::kIdLinkSaveFile);
    ASSERT_EQ(ShownPage(), Views()->GetView(4));
    // OnSave starts no save while the parse runs, and the save page stays shown.
    Views()->GetSaveOptionView()->OnSave();
    EXPECT_EQ(g_bSaveRunning.load(), 0);
    EXPECT_EQ(ShownPage(), Views()->GetView(4));
    // Releases the held worker so it finishes before TearDown.
    SelectPage()->ResumeRepairThread();
    ASSERT_TRUE(ParseEnded());
}

// An empty file, or a text file renamed to .xls, holds no workbook: the
// recovery fails with the engine's message and the wizard is back on the
// first page with no preview to offer.
TEST_F(SingleFileRepair, FilesWithoutWorkbookDataEndBackOnTheFirstPage)
{
    // The text is padded with 600 spaces after its two lines.
    const std::string text = "Name,Amount\nrent,1200\n" + std::string(600, ' ');
    const QString files[] = {QPath(m_dir.Write("empty.xls", {})),
                             QPath(m_dir.Write("notes.xls", std::vector<uint8_t>(text.begin(), text.end())))};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TypeSource(file);
        SelectPage()->GetRecoverButton()->click();
        ASSERT_TRUE(ParseEnded());
        ASSERT_TRUE(WaitFor([this] { return !RepairPage()->IsPolling(); }));
        EXPECT_EQ(g_bParseSucceeded.load(), 0);
        EXPECT_EQ(ShownPage(), SelectPage());
        // Once the recovery fails, toolbar state 1 reads 0.
        EXPECT_EQ(Frame()->GetToolbarState(1), 0);
        ASSERT_FALSE(m_messages.Texts().empty());
        // Both files fail with the same engine message, one per file, so two messages are shown in
        // all.
        EXPECT_EQ(m_messages.Texts().back(), u"error code 0x04 : No Excel 97-2003 workbook data found in source file");
    }
    EXPECT_EQ(m_messages.Texts().size(), 2u);
}

// A logout or kill during a recovery: the program ends as closing its window
// does, without a question. The parse stops, the event loop ends, and the
// copy of the workbook's stream goes with the data.
TEST_F(SingleFileRepair, AnEndSignalStopsTheRecoveryAndRemovesItsCopy)
{
    // An undamaged one-sheet workbook is used here.
    const auto stream = WorkbookStream({"red"}, {{"One", FixtureSheetRecords(kRows)}});
    m_source = QPath(m_dir.Write("Sound.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes));
    RecoverHeld();
    // The working copy must be a separate file from the source, and it must exist while the parse
    // is held.
    const std::filesystem::path copy = PathFromText(Doc()->GetExcelData()->GetWorkingFileName());
    ASSERT_NE(QPath(copy), m_source);
    ASSERT_TRUE(std::filesystem::exists(copy));
    // While endOnSignal is in scope, a SIGTERM is expected to end the app through EndOnSignal,
    // without asking anything.
    CEndOnSignal endOnSignal([this] { m_pApp->EndOnSignal(); });
    // A zero-delay timer raises the signal only once exec below has started the event loop.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // If the signal path never ends the loop, this guard exits it with 1 after 20 s, and the check
    // below fails instead of hanging.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(m_nDialogsSeen, 0);
    // Destroying the app must end the parse and remove the working copy.
    m_pApp.reset();
    EXPECT_EQ(g_bParseRunning.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(SingleFileRepair, ToolsCommandsReachTheButtonsAndDropsTakeTheFirstFile)
{
    // The rejected dialog must leave both the box and the document source as they were.
    m_dialogActors.emplace_back(ActOnNextDialog([](QDialog* dialog) { dialog->reject(); }));
    TypeSource(QStringLiteral("/kept.xls"));
    Doc()->SetSourceFile(QStringLiteral("/kept.xls"));
    Frame()->OnCommand(res::kCmdSelect);
    EXPECT_EQ(BoxText(), QStringLiteral("/kept.xls"));

    // A drop of two files takes only the first.
    SelectPage()->OnDropFiles({m_source, QStringLiteral("/second.xls")});
    EXPECT_EQ(Doc()->GetSourceFile(), m_source);
    EXPECT_EQ(BoxText(), m_source);

    // The Repair command starts a recovery as the Recover button does, moving to index 1.
    Frame()->OnCommand(res::kCmdRepair);
    EXPECT_EQ(Views()->GetCurrentIndex(), 1);
    ASSERT_TRUE(ParseEnded());
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }));
}

TEST_F(SingleFileRepair, RecoverWaitsForARunningPreviewFill)
{
    // A fill is marked as running. OnRecover then asks it to stop through g_bStopPreviewFill and
    // starts nothing yet.
    g_bPreviewFilling.store(1);
    TypeSource(m_source);
    SelectPage()->OnRecover();
    EXPECT_EQ(g_bStopPreviewFill.load(), 1);
    EXPECT_EQ(ShownPage(), SelectPage());
    EXPECT_EQ(Doc()->GetExcelData(), nullptr);
    g_bPreviewFilling.store(0);
    // Once the fill flag clears, the recovery goes ahead by itself and the wizard reaches the
    // repair page.
    EXPECT_TRUE(WaitFor([this] { return Views()->GetCurrentIndex() == 1; }));
    ASSERT_TRUE(ParseEnded());
}

} // namespace
