#include "AppTestSupport.h"
#include "CButtonCustomRadio.h"
#include "CRegManager.h"
#include "CSettingView.h"
#include "ResourceIds.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class SettingsPage : public CStartedAppTest {
protected:
    CSettingView* Page() const
    {
        return static_cast<CSettingView*>(Views()->GetView(CSettingView::kIndex));
    }

    // The Options command from page, as the menu sends it.
    void EnterFrom(int page)
    {
        if (page == 7)
            Views()->SetMultiSelectFileView();
        else if (page == 4)
            Views()->SetSaveOptionView();
        else
            Views()->SetSelectFileView();
        Views()->SwitchView();
        Frame()->OnCommand(res::kCmdOptions);
        ASSERT_EQ(ShownPage(), Page());
    }

    // Replaces what the box holds by typing text into it.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    bool SettingsFileExists() const { return QFileInfo::exists(CRegManager::SettingsFilePath()); }

    std::vector<std::u16string> Messages() const { return m_messages.Texts(); }
};

QString DefaultLocation() { return DefaultRecoveredLocation(); }

TEST_F(SettingsPage, ControlsTextsAndIds)
{
    struct ControlCase {
        QWidget* control;
        int id;
        QString text;
    };
    const ControlCase cases[] = {
        {Page()->GetApplyButton(), 61477, "&Apply"},
        {Page()->GetCancelButton(), 61478, "&Cancel"},
        {Page()->GetSingleFileRadio(), 61486, "Start in Single file mode"},
        {Page()->GetMultipleFileRadio(), 61487, "Start in Multiple file mode"},
        {Page()->GetBrowseButton(), 61490, "Browse..."},
        {Page()->GetLocationBox(), 61488, ""},
        {Page()->GetSuffixBox(), 61489, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.control->property("controlId").toInt(), c.id);
        EXPECT_EQ(c.control->font(), m_pApp->GetAppFont());
        if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            EXPECT_EQ(button->text(), c.text);
        else
            EXPECT_EQ(static_cast<QLineEdit*>(c.control)->text(), c.text); // empty until shown
    }
    // Alt with the underlined letter presses the button.
    EXPECT_EQ(Page()->GetApplyButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    EXPECT_EQ(Page()->GetCancelButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_FALSE(Page()->GetApplyButton()->icon().isNull());
    EXPECT_FALSE(Page()->GetCancelButton()->icon().isNull());
    EXPECT_EQ(Page()->GetStartUpCaption()->text(), "Application Startup mode:");
}

TEST_F(SettingsPage, LayoutFollowsTheClientSize)
{
    EnterFrom(0);
    Frame()->resize(1024, 768);
    QApplication::processEvents();
    const QRect client = Page()->contentsRect();
    const int cx = client.width();
    const int cy = client.height();
    auto at = [&client](int x, int y, int w, int h) {
        return QRect(client.topLeft() + QPoint(x, y), QSize(w, h));
    };
    EXPECT_EQ(Page()->GetCancelButton()->geometry(), at(cx - 135, cy - 62, 115, 42));
    EXPECT_EQ(Page()->GetApplyButton()->geometry(), at(cx - 270, cy - 62, 115, 42));
    EXPECT_EQ(Page()->GetSingleFileRadio()->geometry(), at(250, 105, 200, 25));
    EXPECT_EQ(Page()->GetMultipleFileRadio()->geometry(), at(250, 140, 200, 25));
    EXPECT_EQ(Page()->GetBrowseButton()->geometry(), at(cx - 90, 195, 65, 20));
    EXPECT_EQ(Page()->GetLocationBox()->geometry(), at(250, 195, cx - 345, 20));
    EXPECT_EQ(Page()->GetSuffixBox()->geometry(), at(250, 245, 200, 20));
    // The caption heads the radios without covering them.
    EXPECT_LT(Page()->GetStartUpCaption()->geometry().bottom(), Page()->GetSingleFileRadio()->y());
}

TEST_F(SettingsPage, DefaultsOnAnEmptySettingsFile)
{
    EXPECT_FALSE(SettingsFileExists());
    EnterFrom(0);
    EXPECT_TRUE(Page()->GetSingleFileRadio()->isChecked());
    EXPECT_FALSE(Page()->GetMultipleFileRadio()->isChecked());
    // The boxes show the values as they are used, in their case.
    EXPECT_EQ(Page()->GetLocationBox()->text(), DefaultLocation());
    EXPECT_EQ(Page()->GetSuffixBox()->text(), "(Sarvik)");
    EXPECT_FALSE(SettingsFileExists());
}

TEST_F(SettingsPage, ShowsTheStoredValues)
{
    CRegManager().SetStartUpMode("M");
    CRegManager().SetRecLocation("/data/Out");
    CRegManager().SetSuffix("_Fixed");
    EnterFrom(0);
    EXPECT_FALSE(Page()->GetSingleFileRadio()->isChecked());
    EXPECT_TRUE(Page()->GetMultipleFileRadio()->isChecked());
    EXPECT_EQ(Page()->GetLocationBox()->text(), "/data/Out");
    EXPECT_EQ(Page()->GetSuffixBox()->text(), "_Fixed");
}

TEST_F(SettingsPage, OnlyAnExactMShowsMultipleFileMode)
{
    for (const QString stored : {"m", " M", "MM", "S"}) {
        SCOPED_TRACE(stored.toStdString());
        CRegManager().SetStartUpMode(stored);
        EnterFrom(0);
        EXPECT_TRUE(Page()->GetSingleFileRadio()->isChecked());
        EXPECT_FALSE(Page()->GetMultipleFileRadio()->isChecked());
    }
}

TEST_F(SettingsPage, HiddenPageIgnoresUpdates)
{
    CRegManager().SetSuffix("_later");
    Doc()->UpdateAllViews(nullptr);
    EXPECT_EQ(Page()->GetSuffixBox()->text(), "");
    EXPECT_EQ(Page()->GetLocationBox()->text(), "");
}

TEST_F(SettingsPage, ApplyStoresWhatTheBoxesShowAndReturns)
{
    for (const int from : {0, 4, 7}) {
        SCOPED_TRACE(from);
        EnterFrom(from);
        Page()->GetMultipleFileRadio()->click();
        Type(Page()->GetLocationBox(), "/srv/Recovered Files");
        Type(Page()->GetSuffixBox(), "_Fixed");
        EXPECT_EQ(Page()->GetSuffixBox()->text(), "_Fixed");
        Page()->GetApplyButton()->click();

        EXPECT_EQ(CRegManager().GetStartUpMode(), "M");
        EXPECT_EQ(CRegManager().GetRecLocation(), "/srv/Recovered Files");
        EXPECT_EQ(CRegManager().GetSuffix(), "_Fixed");
        EXPECT_EQ(Views()->GetCurrentIndex(), from);
        EXPECT_EQ(ShownPage(), Views()->GetView(from));
        EXPECT_TRUE(Messages().empty());

        EnterFrom(from);
        Page()->GetSingleFileRadio()->click();
        Page()->GetApplyButton()->click();
        EXPECT_EQ(CRegManager().GetStartUpMode(), "S");
    }
}

TEST_F(SettingsPage, ApplyWithEmptyBoxesReadsBackTheDefaults)
{
    CRegManager().SetSuffix("_old");
    EnterFrom(0);
    Type(Page()->GetLocationBox(), "");
    Type(Page()->GetSuffixBox(), "");
    Page()->GetApplyButton()->click();
    EXPECT_EQ(CRegManager().GetRecLocation(), DefaultLocation());
    EXPECT_EQ(CRegManager().GetSuffix(), "(Sarvik)");
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);
}

TEST_F(SettingsPage, CancelStoresNothingAndTheNextVisitShowsTheStoredValues)
{
    CRegManager().SetRecLocation("/kept");
    CRegManager().SetSuffix("_kept");
    EnterFrom(7);
    Page()->GetMultipleFileRadio()->click();
    Type(Page()->GetLocationBox(), "/elsewhere");
    Type(Page()->GetSuffixBox(), "_changed");
    Page()->GetCancelButton()->click();

    EXPECT_EQ(Views()->GetCurrentIndex(), 7);
    EXPECT_EQ(ShownPage(), Views()->GetView(7));
    EXPECT_EQ(CRegManager().GetStartUpMode(), "S");
    EXPECT_EQ(CRegManager().GetRecLocation(), "/kept");
    EXPECT_EQ(CRegManager().GetSuffix(), "_kept");

    EnterFrom(0);
    EXPECT_TRUE(Page()->GetSingleFileRadio()->isChecked());
    EXPECT_EQ(Page()->GetLocationBox()->text(), "/kept");
    EXPECT_EQ(Page()->GetSuffixBox()->text(), "_kept");
}

TEST_F(SettingsPage, TheNextStartOpensInTheStoredMode)
{
    struct ModeCase {
        bool multiple;
        int firstPage;
    };
    for (const ModeCase c : {ModeCase{true, 7}, ModeCase{false, 0}}) {
        SCOPED_TRACE(c.multiple);
        EnterFrom(0);
        (c.multiple ? static_cast<QRadioButton*>(Page()->GetMultipleFileRadio())
                    : Page()->GetSingleFileRadio())
            ->click();
        Page()->GetApplyButton()->click();
        // The running program keeps its mode until it starts again.
        EXPECT_EQ(Views()->GetCurrentIndex(), 0);

        m_pApp.reset();
        StartApp();
        EXPECT_EQ(Views()->GetCurrentIndex(), c.firstPage);
        EXPECT_EQ(ShownPage(), Views()->GetView(c.firstPage));
        EXPECT_EQ(Frame()->IsSingleFileMode(), !c.multiple);
    }
}

TEST_F(SettingsPage, SuffixesThatLeaveTheFileNameAreRefused)
{
    CRegManager().SetSuffix("_kept");
    const QString refused[] = {"a/b", "/", "..", "_..", "..x", QString("a") + QChar(u'\0') + "b"};
    for (const QString& suffix : refused) {
        SCOPED_TRACE(suffix.toStdString());
        EnterFrom(4);
        Page()->GetMultipleFileRadio()->click();
        Type(Page()->GetLocationBox(), "/new/place");
        Page()->GetSuffixBox()->setText(suffix);
        const size_t before = Messages().size();
        Page()->GetApplyButton()->click();

        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_NE(Messages().back().find(u"suffix"), std::u16string::npos);
        // Nothing is stored and the page stays for the user to mend the box.
        EXPECT_EQ(CRegManager().GetSuffix(), "_kept");
        EXPECT_EQ(CRegManager().GetStartUpMode(), "S");
        EXPECT_EQ(CRegManager().GetRecLocation(), DefaultLocation());
        EXPECT_EQ(ShownPage(), Page());
        Page()->GetCancelButton()->click();
        EXPECT_EQ(Views()->GetCurrentIndex(), 4);
    }
}

TEST_F(SettingsPage, SuffixesThatStayInTheFileNameAreAccepted)
{
    for (const QString suffix : {"(sarvik)", "(Sarvik)", "_V1.2", ".bak", "a.b.c", "-", "\\x"}) {
        SCOPED_TRACE(suffix.toStdString());
        EXPECT_TRUE(CSettingView::IsAcceptableSuffix(suffix));
        EnterFrom(0);
        Type(Page()->GetSuffixBox(), suffix);
        Page()->GetApplyButton()->click();
        EXPECT_EQ(CRegManager().GetSuffix(), suffix);
        // The next visit shows it as it is used.
        EnterFrom(0);
        EXPECT_EQ(Page()->GetSuffixBox()->text(), suffix);
        Page()->GetCancelButton()->click();
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsPage, BrowseFillsTheLocationWithTheChosenFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString chosen = scratch.path() + "/Recovered Sheets";
    ASSERT_TRUE(QDir().mkpath(chosen));
    EnterFrom(7);
    QString title;
    m_dialogActors.emplace_back(ActOnNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        // Entering the folder chooses it, without waiting for the dialog to
        // list the folder's contents.
        files->setDirectory(chosen);
        QMetaObject::invokeMethod(files, "accept");
    }));
    Page()->GetBrowseButton()->click();
    EXPECT_EQ(title, "Select the destination directory to save the file:");
    EXPECT_EQ(Page()->GetLocationBox()->text(), chosen);
    EXPECT_EQ(CRegManager().GetRecLocation(), DefaultLocation()); // stored only on Apply

    m_dialogActors.emplace_back(ActOnNextDialog([](QDialog* dialog) { dialog->reject(); }));
    Page()->GetBrowseButton()->click();
    EXPECT_EQ(Page()->GetLocationBox()->text(), chosen);

    Page()->GetApplyButton()->click();
    EXPECT_EQ(CRegManager().GetRecLocation(), chosen);
}

// How the page looks: the captions over the two boxes are drawn in black.
TEST_F(SettingsPage, CaptionsAreDrawnAboveTheBoxes)
{
    Frame()->resize(1024, 768);
    EnterFrom(0);
    QApplication::processEvents();
    const QImage image = Page()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(RenderFolder() + "/settings.png");

    const QWidget* boxes[] = {Page()->GetLocationBox(), Page()->GetSuffixBox()};
    for (const QWidget* box : boxes) {
        const QRect above(box->x(), box->y() - 15, 120, 13);
        int dark = 0;
        for (int y = above.top(); y <= above.bottom(); ++y)
            for (int x = above.left(); x <= above.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        EXPECT_GT(dark, 20) << box->property("controlId").toInt();
    }
}

} // namespace
