/*
 * Drives the single-file save steps of the started application through its pages as a user would,
 * each test starting from a recovered damaged workbook that the fixture leaves shown on the
 * options page. The fixture writes the workbook to a scratch folder, recovers it through the
 * select page, waits for page 3 (the preview) and sends the command that brings page 4, the
 * options page, forward; pages 5 and 6 are the saving and saved pages. Tests that must catch a
 * save midway install a holding sink on the saving page before clicking Save, and TearDown clears
 * the shared pause flag and waits for the worker before detaching that sink. Results are read from
 * the shared save flags, the message and opened-file recorders kept by the base fixture, and the
 * files written to disk.
 */
#include "AppTestSupport.h"
#include "CDlgProcesAlert.h"
#include "CEditSourceFile.h"
#include "CExcelData.h"
#include "CHyperLink.h"
#include "CHyperLinkCustom.h"
#include "CPageButton.h"
#include "CSFSSaveOptionView.h"
#include "CSFSSavedStatusView.h"
#include "CSFSSavingProgressView.h"
#include "CSFSSelectFileView.h"
#include "CTQCheckBox.h"
#include "PageLayout.h"
#include "ParseState.h"
#include "SaveState.h"
#include "TestFiles.h"
#include "XlServer.h"

#include "SingleFileFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

namespace {

// Box labels in GetOptionBox index order 0 to 6; the test reads them with fromLatin1, so they must
// stay ASCII.
const char* const kOptionLabels[] = {"Save number",       "Save formula",           "Save bool value",
                                     "Save text",         "Save merged cells",      "Save column information",
                                     "Save row information"};
// Bit that OptionBit must return for each box index. 16 has no box, so starting from 255 and
// unticking boxes 3 and 6 leaves 255 & ~8 & ~128 = 119, with bit 16 still set.
const uint32_t kOptionBits[] = {1, 2, 4, 8, 32, 64, 128};

// True only when the file is longer than 512 bytes and opens with the eight signature bytes; the
// whole file is read into memory to check this.
bool IsCompoundFile(const std::filesystem::path& path)
{
    const auto bytes = ReadAllBytes(path);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The size test comes first, and && stops there on a short file, so std::equal never reads
    // past the end of the bytes.
    return bytes.size() > 512 && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

class SingleFileSave : public CStartedAppTest {
protected:
    // The order matters: the server is registered and the parse counters are reset before the
    // recovery, and the recovery must reach page 3 before the preview can be left for the options
    // page. A fatal failure here ends SetUp, and Google Test then skips the test body.
    void SetUp() override
    {
        CStartedAppTest::SetUp();
        ASSERT_TRUE(RegisterExcelServer());
        ResetParseCounters();
        m_source = m_dir.Write("Book.xls", DamagedWorkbook());
        // A recovery of the fixture, as the user would make it.
        auto* select = Views()->GetSelectFileView();
        select->GetSourceBox()->setText(QPath(m_source));
        select->GetRecoverButton()->click();
        ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }, 10000));
        // The "Save file" step link of the preview, which first lets a
        // running sheet fill stop.
        Frame()->OnCommand(61465);
        ASSERT_TRUE(Shown(OptionsPage()));
    }
    // Clearing the pause releases a held worker; the loop then polls up to 1000 times at 10 ms,
    // about 10 s, so the sink is detached only once the worker has stopped reporting to it.
    void TearDown() override
    {
        // A save that a test left held runs to its end before its sink goes.
        g_bPauseSave.Clear();
        for (int i = 0; i < 1000 && g_bSaveRunning.load(); ++i)
            QThread::msleep(10);
        // The sink is detached only while the app still exists, since SavingPage reaches the page
        // through the app's views.
        if (m_pApp)
            SavingPage()->SetProgressSink(nullptr);
        CStartedAppTest::TearDown();
        ResetParseCounters();
    }

    CSFSSaveOptionView* OptionsPage() const { return Views()->GetSaveOptionView(); }
    // Pages 5 and 6 are fetched by index and cast with no type check; the view manager tests pin
    // index 5 to the saving page class and 6 to the saved page class.
    CSFSSavingProgressView* SavingPage() const
    {
        return static_cast<CSFSSavingProgressView*>(Views()->GetView(5));
    }
    CSFSSavedStatusView* SavedPage() const { return static_cast<CSFSSavedStatusView*>(Views()->GetView(6)); }
    CExcelData* Data() const { return Doc()->GetExcelData(); }
    // Clears the box, then types key by key, so the box gets the text as keyboard input instead of
    // a single setText.
    void TypeDestination(const QString& text)
    {
        OptionsPage()->GetDestinationBox()->clear();
        QTest::keyClicks(OptionsPage()->GetDestinationBox(), text);
    }
    // False means the worker flag was still nonzero when the wait ran out.
    bool SaveEnded() { return WaitFor([] { return g_bSaveRunning.load() == 0; }, 20000); }
    bool Shown(QWidget* page) { return WaitFor([this, page] { return ShownPage() == page; }, 5000); }
    // Starts a save to destination that the worker holds at its first report.
    void SaveHeld(const QString& destination)
    {
        // The sink is made and installed before the click so that it is in place for the worker's
        // first report; it shares g_bPauseSave, which tests read and TearDown clears.
        m_sink = std::make_unique<CHoldingSink>(g_bPauseSave, [] { return true; });
        SavingPage()->SetProgressSink(m_sink.get());
        TypeDestination(destination);
        OptionsPage()->GetSaveButton()->click();
        // A fatal failure here returns only from this helper, not from the calling test, which
        // then goes on.
        ASSERT_TRUE(WaitFor([this] { return m_sink->Held(); }));
    }

    // Scratch folder holding the damaged source and most of the destinations.
    ScratchDir m_dir;
    std::filesystem::path m_source;
    // Owned by the fixture so it outlives the save; TearDown detaches it from the page before the
    // fixture is destroyed.
    std::unique_ptr<CHoldingSink> m_sink;
};

TEST_F(SingleFileSave, OptionsPageOffersTheDefaultNameAndTheSevenBoxes)
{
    // At 1000 by 700, the destination box stretches with the client width while the controls to
    // its right and the two bottom buttons keep fixed offsets from the right and bottom edges.
    Frame()->resize(1000, 700);
    QCoreApplication::processEvents();
    CSFSSaveOptionView* page = OptionsPage();
    EXPECT_EQ(page->GetDestinationBox()->text(), QPath(m_dir.path() / "Book(Sarvik).xls"));
    const QSize c = ClientSize(page);
    // The box ends at 200 + (w - 385) = w - 185, leaving a 5-pixel gap before Browse at w - 180;
    // Back ends at w - 132, leaving 20 pixels before Save at w - 112.
    EXPECT_EQ(ClientGeometry(page, page->GetDestinationBox()), QRect(200, 105, c.width() - 385, 20));
    EXPECT_EQ(ClientGeometry(page, page->GetBrowseButton()), QRect(c.width() - 180, 105, 65, 20));
    EXPECT_EQ(ClientGeometry(page, page->GetSaveButton()), QRect(c.width() - 112, c.height() - 61, 87, 41));
    EXPECT_EQ(ClientGeometry(page, page->GetBackButton()), QRect(c.width() - 219, c.height() - 61, 87, 41));
    EXPECT_EQ(page->GetBrowseButton()->text(), QStringLiteral("Browse..."));
    EXPECT_EQ(page->GetSaveButton()->text(), QStringLiteral("&Save"));
    EXPECT_EQ(page->GetBackButton()->text(), QStringLiteral("&Back"));
    // Row information lies above column information.
    const int rows[] = {0, 1, 2, 3, 4, 6, 5};
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(page->GetOptionBox(n)->GetText(), QString::fromLatin1(kOptionLabels[n]));
        EXPECT_EQ(CSFSSaveOptionView::OptionBit(n), kOptionBits[n]);
        EXPECT_EQ(ClientGeometry(page, page->GetOptionBox(n)), QRect(200, 150 + 23 * rows[n], 200, 18));
        // All seven boxes start ticked after a recovery.
        EXPECT_TRUE(page->GetOptionBox(n)->isChecked());
    }
    // "Select file" and "View file" by the step states, "Save file" never.
    EXPECT_FALSE(page->GetStepLink(0)->IsDisabled());
    EXPECT_FALSE(page->GetStepLink(1)->IsDisabled());
    EXPECT_TRUE(page->GetStepLink(2)->IsDisabled());
}

TEST_F(SingleFileSave, TheBoxesReachTheDataWhenThePageIsLeftAndComeBack)
{
    CSFSSaveOptionView* page = OptionsPage();
    page->GetOptionBox(3)->click(); // Save text
    page->GetOptionBox(6)->click(); // Save row information
    // The click alone does not write the data: the Text bit still reads set until the page is
    // left.
    EXPECT_TRUE(Data()->m_SaveOption.IsSet(CSaveOption::Text));
    page->GetBackButton()->click();
    EXPECT_TRUE(Shown(Views()->GetView(3)));
    EXPECT_EQ(Data()->m_SaveOption.GetWord(), 255u & ~8u & ~128u);
    // Formatting has no box and stays set.
    EXPECT_TRUE(Data()->m_SaveOption.IsSet(CSaveOption::Formatting));
    // On return the boxes are read back from the data, so the two cleared bits show as unticked
    // and box 5 stays ticked.
    Frame()->OnCommand(61465);
    ASSERT_TRUE(Shown(OptionsPage()));
    EXPECT_FALSE(page->GetOptionBox(3)->isChecked());
    EXPECT_FALSE(page->GetOptionBox(6)->isChecked());
    EXPECT_TRUE(page->GetOptionBox(5)->isChecked());
}

TEST_F(SingleFileSave, SaveRunsToTheSavedPageWhoseLinkOpensTheFile)
{
    const QString destination = QPath(m_dir.path() / "Book(Sarvik).xls");
    // The default destination is saved as proposed, with nothing typed.
    OptionsPage()->GetSaveButton()->click();
    // These checks run right after the click with no event processing, so the saving page, its
    // polling and the thread manager are already in place when the click returns.
    EXPECT_EQ(ShownPage(), SavingPage());
    EXPECT_TRUE(SavingPage()->IsPolling());
    EXPECT_NE(OptionsPage()->GetThreadManager(), nullptr);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(SavingPage()->GetStepLink(n)->IsDisabled());
    // The data holds the destination as UTF-16, converted back here for comparison.
    EXPECT_EQ(QString::fromStdU16String(Data()->m_strDestinationPath), destination);
    ASSERT_TRUE(SaveEnded());
    // A completed save leaves 0; the stopped save in a later test leaves 1.
    EXPECT_EQ(g_nSaveResult.load(), 0);
    ASSERT_TRUE(Shown(SavedPage()));
    EXPECT_FALSE(SavingPage()->IsPolling());
    EXPECT_TRUE(IsCompoundFile(m_dir.path() / "Book(Sarvik).xls"));
    // The save writes a new file and leaves the damaged source in place.
    EXPECT_TRUE(std::filesystem::exists(m_source));
    EXPECT_TRUE(m_messages.Texts().empty());

    CHyperLink* link = SavedPage()->GetSavedFileLink();
    EXPECT_EQ(link->GetText(), destination);
    // Clicking inside the link sends its target to the opener that the fixture records in
    // m_opened.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_opened, std::vector<QString>{destination});

    // Back goes to the options, not to the saving page.
    SavedPage()->GetBackButton()->click();
    // Back skips the saving page and sets the current index to 4.
    EXPECT_EQ(ShownPage(), OptionsPage());
    EXPECT_EQ(Views()->GetCurrentIndex(), 4);
}

// A long destination with letters beyond ASCII: under a line saying the
// file was saved, the page shows the whole path, elided in its middle where
// the page is too narrow, at the window's first and smallest size; the
// tooltip names the whole path and a click opens it.
TEST_F(SingleFileSave, TheSavedPageShowsALongPathWholeOrElidedInTheMiddle)
{
    std::filesystem::path folder = m_dir.path();
    // Six nested folders with letters beyond ASCII make the path long enough that the assertions
    // expect an ellipsis at both sizes tried.
    for (int n = 0; n < 6; ++n)
        folder /= std::filesystem::u8path("Übersicht der Verkäufe 数据恢复 " + std::to_string(n));
    std::filesystem::create_directories(folder);
    // u8path reads the name as UTF-8, so the sharp s survives into the path.
    const QString destination = QPath(folder / std::filesystem::u8path("Quartalsabschluß (Sarvik).xls"));
    OptionsPage()->GetDestinationBox()->setText(destination);
    OptionsPage()->GetSaveButton()->click();
    ASSERT_TRUE(SaveEnded());
    ASSERT_TRUE(Shown(SavedPage()));
    CHyperLink* link = SavedPage()->GetSavedFileLink();
    const QLabel* line = SavedPage()->GetSavedLine();
    EXPECT_EQ(line->text(), QStringLiteral("The repaired file was saved as:"));
    // At each size, the shown text must keep some leading part of the path, one ellipsis
    // character, and a trailing part that still ends in the whole file name.
    for (const QSize size : {QSize(1024, 768), Frame()->minimumSize()}) {
        SCOPED_TRACE(size.width());
        Frame()->resize(size);
        QApplication::processEvents();
        const QString shown = link->GetText();
        // indexOf gives -1 when there is no ellipsis, so the check for a value above 0 fails both
        // when none is shown and when it comes first.
        const int ellipsis = static_cast<int>(shown.indexOf(QChar(0x2026)));
        ASSERT_GT(ellipsis, 0) << shown.toStdString();
        EXPECT_TRUE(destination.startsWith(shown.left(ellipsis)));
        // mid skips the single ellipsis character, so the rest must be a true suffix of the path.
        EXPECT_TRUE(destination.endsWith(shown.mid(ellipsis + 1)));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("(Sarvik).xls")));
        // The link must stay inside the page, stay wider than 190 pixels, and sit below the line.
        EXPECT_LE(link->geometry().right(), SavedPage()->width());
        EXPECT_GT(link->geometry().width(), 190);
        EXPECT_LE(line->geometry().bottom(), link->geometry().top());
        EXPECT_EQ(link->toolTip(), destination);
    }
    // The click lands at x 25 inside the possibly elided text; the opened path is still the whole
    // destination.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(25, 5));
    EXPECT_EQ(m_opened, std::vector<QString>{destination});
}

// The Save-as dialog proposes the destination the page holds: the default
// name after a recovery.
TEST_F(SingleFileSave, TheSaveAsDialogProposesTheDefaultName)
{
    const QString destination = QPath(m_dir.path() / "Book(Sarvik).xls");
    ASSERT_EQ(OptionsPage()->GetDestinationBox()->text(), destination);
    QStringList proposed;
    // The handler records what the file dialog proposes, then rejects it so the box keeps its
    // text, which the last check confirms.
    ActOnNextDialog([&proposed](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            proposed = files->selectedFiles();
        dialog->reject();
    });
    OptionsPage()->OnBrowseDestination();
    EXPECT_EQ(proposed, QStringList{destination});
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), destination);
}

TEST_F(SingleFileSave, TypedDestinationsKeepTheirCase)
{
    std::filesystem::create_directories(m_dir.path() / "Out Folder");
    // A mixed-case name with an upper-case extension; the checks below require this exact case in
    // the box, on disk and on the saved page.
    const QString destination = QPath(m_dir.path() / "Out Folder" / "MiXed Name.XLS");
    TypeDestination(destination);
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), destination);
    OptionsPage()->GetSaveButton()->click();
    ASSERT_TRUE(SaveEnded());
    ASSERT_TRUE(Shown(SavedPage()));
    EXPECT_TRUE(IsCompoundFile(m_dir.path() / "Out Folder" / "MiXed Name.XLS"));
    EXPECT_EQ(SavedPage()->GetSavedFileLink()->GetText(), destination);
}

TEST_F(SingleFileSave, SavingOverAnExistingFileAsksFirst)
{
    // Three bytes that are not a workbook, so any replacement is easy to see.
    const auto existing = m_dir.Write("Taken.xls", {1, 2, 3});
    const QString destination = QPath(existing);

    // No: back on the page, the file untouched, no save started.
    m_messages.SetAnswer(false);
    TypeDestination(destination);
    OptionsPage()->GetSaveButton()->click();
    ASSERT_EQ(m_messages.Entries().size(), 1u);
    EXPECT_TRUE(m_messages.Entries()[0].question);
    // The question names the whole path and uses \r\n line breaks.
    EXPECT_EQ(m_messages.Entries()[0].text, destination.toStdU16String() + u" already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(ShownPage(), OptionsPage());
    // No thread manager means no save was started.
    EXPECT_EQ(OptionsPage()->GetThreadManager(), nullptr);
    EXPECT_EQ(ReadAllBytes(existing), (std::vector<uint8_t>{1, 2, 3}));

    // Yes: replaced.
    m_messages.SetAnswer(true);
    // The box still holds the typed destination, so Yes is asked a second time, giving two
    // entries.
    OptionsPage()->GetSaveButton()->click();
    EXPECT_EQ(m_messages.Entries().size(), 2u);
    ASSERT_TRUE(SaveEnded());
    ASSERT_TRUE(Shown(SavedPage()));
    EXPECT_TRUE(IsCompoundFile(existing));

    // A name the save dialog has just asked about is not asked again.
    SavedPage()->GetBackButton()->click();
    // The chooser stub returns the same name as a save dialog would after its own question, so the
    // page takes it without a further question and the count stays at 2.
    OptionsPage()->SetDestinationChooser([&destination](QWidget*) { return destination; });
    OptionsPage()->GetBrowseButton()->click();
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), destination);
    EXPECT_EQ(OptionsPage()->GetDestinationPath(), destination);
    OptionsPage()->GetSaveButton()->click();
    EXPECT_EQ(m_messages.Entries().size(), 2u);
    ASSERT_TRUE(SaveEnded());
    ASSERT_TRUE(Shown(SavedPage()));

    // Cancel in the dialog changes nothing.
    SavedPage()->GetBackButton()->click();
    TypeDestination(QStringLiteral("/typed.xls"));
    // An empty string from the chooser counts as a cancel, and the typed text stays.
    OptionsPage()->SetDestinationChooser([](QWidget*) { return QString(); });
    OptionsPage()->OnBrowseDestination();
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), QStringLiteral("/typed.xls"));
}

TEST_F(SingleFileSave, ADestinationThatCannotTakeTheWorkbookIsRefusedBeforeTheSave)
{
    // A plain file used below as if it were a folder.
    const std::string file = m_dir.Write("Plain.txt", {1}).string();
    const struct {
        QString destination;
        std::u16string cause;
    } cases[] = {
        {QPath(m_dir.path() / "No Such Folder" / "Out.xls"), u" (No such file or directory)"},
        {QPath(m_dir.path()), u" (Is a directory)"},
        {QString::fromStdString(file + "/Out.xls"), u" (Not a directory)"},
        {QString(), u""},
    };
    // Each case must add exactly one message, keep the options page, leave the worker flag at 0
    // and create no thread manager.
    for (const auto& [destination, cause] : cases) {
        SCOPED_TRACE(destination.toStdString());
        const size_t before = m_messages.Texts().size();
        TypeDestination(destination);
        OptionsPage()->GetSaveButton()->click();
        ASSERT_EQ(m_messages.Texts().size(), before + 1);
        EXPECT_EQ(m_messages.Texts().back(), u"Fail to save the file " + destination.toStdU16String() +
                                                 u". Please try to save the file with different name." + cause);
        EXPECT_EQ(ShownPage(), OptionsPage());
        EXPECT_EQ(g_bSaveRunning.load(), 0);
        EXPECT_EQ(OptionsPage()->GetThreadManager(), nullptr);
    }
    // The refused save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "No Such Folder"));
}

TEST_F(SingleFileSave, StopAnsweredNoLetsTheSaveRunOnWithItsLogShown)
{
    const QString destination = QPath(m_dir.path() / "Held.xls");
    SaveHeld(destination);
    // The worker holds at its first stop test, after the first sheet is added.
    ASSERT_TRUE(WaitFor([] { return g_strSaveLog.Copy().find(u"Adding One") != std::u16string::npos; }));
    // Called directly so the page copies the log now rather than on its next poll.
    SavingPage()->OnTimer();
    // The kept log has \r\n breaks, while the status box's plain text reads \n breaks.
    EXPECT_EQ(SavingPage()->GetShownLog(),
              QStringLiteral("Saving recovered file\r\nAdding worksheets\r\n  Adding One"));
    EXPECT_EQ(SavingPage()->GetStatusBox()->toPlainText(),
              QStringLiteral("Saving recovered file\nAdding worksheets\n  Adding One"));

    bool heldWhileAsked = false;
    // The callback runs while the question is open and records that the worker is still held at
    // that moment.
    AnswerNextDialog(EAnswer::NoButton, [&heldWhileAsked] { heldWhileAsked = g_bPauseSave.IsSet(); });
    SavingPage()->GetStopButton()->click();
    EXPECT_EQ(m_nDialogsSeen, 1);
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_FALSE(g_bPauseSave.IsSet());
    // No leaves the abort flag at 0 and only clears the pause.
    EXPECT_EQ(g_bAbortSave.load(), 0);
    // The worker was released by the question; it runs to the saved page.
    ASSERT_TRUE(SaveEnded());
    EXPECT_EQ(g_nSaveResult.load(), 0);
    ASSERT_TRUE(Shown(SavedPage()));
    EXPECT_TRUE(IsCompoundFile(m_dir.path() / "Held.xls"));
}

TEST_F(SingleFileSave, StopAnsweredYesEndsBackOnTheOptionsWithNothingWritten)
{
    // Unticks box 0 so that the later check can show the options survive a stopped save.
    OptionsPage()->GetOptionBox(0)->click();
    const QString destination = QPath(m_dir.path() / "Stopped.xls");
    SaveHeld(destination);
    AnswerNextDialog(EAnswer::YesButton);
    // OnStopSaving returns the answer given to the question, here kYes.
    EXPECT_EQ(SavingPage()->OnStopSaving(), CDlgProcesAlert::kYes);
    EXPECT_FALSE(g_bPauseSave.IsSet());
    ASSERT_TRUE(SaveEnded());
    EXPECT_EQ(g_nSaveResult.load(), 1);
    ASSERT_TRUE(Shown(OptionsPage()));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "Stopped.xls"));
    // Destination and options are kept for another try; a stop is not reported.
    EXPECT_EQ(OptionsPage()->GetDestinationBox()->text(), destination);
    EXPECT_FALSE(OptionsPage()->GetOptionBox(0)->isChecked());
    EXPECT_TRUE(m_messages.Texts().empty());
    // Stop after the end asks nothing.
    EXPECT_EQ(OptionsPage()->StopSaving(), CDlgProcesAlert::kNo);

    // A second Save starts a new worker with a new starter.
    SavingPage()->SetProgressSink(nullptr);
    OptionsPage()->GetSaveButton()->click();
    EXPECT_EQ(ShownPage(), SavingPage());
    ASSERT_TRUE(SaveEnded());
    EXPECT_EQ(g_nSaveResult.load(), 0);
    ASSERT_TRUE(Shown(SavedPage()));
}

TEST_F(SingleFileSave, ClosingDuringTheSaveClosesOnceItHasEnded)
{
    SaveHeld(QPath(m_dir.path() / "Closing.xls"));
    AnswerNextDialog(EAnswer::YesButton);
    // Close is refused while the save runs; the Yes answer marks the close as pending and sets the
    // abort flag.
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(g_bClosePending.load(), 1);
    EXPECT_EQ(g_bAbortSave.load(), 1);
    ASSERT_TRUE(SaveEnded());
    // The frame hides only after the save has ended, and the index stays on the saving page, 5.
    EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(Views()->GetCurrentIndex(), 5);
}

TEST_F(SingleFileSave, ToolsSaveOnTheOptionsPageStartsTheSave)
{
    // The command is enabled on the options page, and sending it starts the same save as the
    // button.
    EXPECT_TRUE(Frame()->IsCommandEnabled(32813));
    Frame()->OnCommand(32813);
    EXPECT_EQ(ShownPage(), SavingPage());
    ASSERT_TRUE(SaveEnded());
    ASSERT_TRUE(Shown(SavedPage()));
}

} // namespace
