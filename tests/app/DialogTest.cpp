#include "AppTestSupport.h"
#include "CAboutDlg.h"
#include "CDlgProcesAlert.h"
#include "CListCtrlFile.h"
#include "CTQCheckBox.h"
#include "CTQStatic.h"
#include "CTransStaticConfirmation.h"
#include "CTransparentStatic.h"
#include "DialogSupport.h"
#include "ResourceIds.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class Dialogs : public CStartedAppTest {};

TEST_F(Dialogs, ConfirmationTexts)
{
    CDlgProcesAlert dialog(Frame());
    EXPECT_EQ(dialog.windowTitle(), "Confirm");
    // As large as its picture, or wider where its texts need it.
    EXPECT_GE(dialog.width(), 398);
    EXPECT_EQ(dialog.height(), 180);
    EXPECT_EQ(dialog.GetQuestion()->GetWindowText(), "Cancel the process?");
    EXPECT_EQ(dialog.GetExplanation()->GetWindowText(),
              "Click on \"Yes\" to abort the current process or \"No\" to continue.");
    EXPECT_EQ(dialog.GetYesButton()->text(), "&Yes");
    EXPECT_EQ(dialog.GetNoButton()->text(), "&No");
    EXPECT_TRUE(dialog.GetYesButton()->isDefault());
    EXPECT_EQ(dialog.GetQuestion()->geometry(), QRect(80, 55, 278, 21));
}

TEST_F(Dialogs, ConfirmationAnswers)
{
    const std::pair<EAnswer, int> cases[] = {
        {EAnswer::YesButton, 1}, {EAnswer::EnterKey, 1}, {EAnswer::NoButton, 2},
        {EAnswer::EscapeKey, 2}, {EAnswer::CloseBox, 2},
    };
    for (const auto& [answer, expected] : cases) {
        AnswerNextDialog(answer);
        CDlgProcesAlert dialog(Frame());
        EXPECT_EQ(dialog.DoModal(), expected) << static_cast<int>(answer);
    }
    EXPECT_EQ(m_nDialogsSeen, 5);
}

TEST_F(Dialogs, AboutBox)
{
    CAboutDlg dialog(Frame());
    EXPECT_EQ(dialog.windowTitle(), "About Sarvik Recovery for Excel");
    EXPECT_GE(dialog.width(), 348);
    EXPECT_EQ(dialog.height(), 367);
    EXPECT_EQ(dialog.GetVersionLabel()->GetWindowText(), "Sarvik Recovery for Excel\nVersion 7.05.01");
    EXPECT_EQ(dialog.GetNoticeLabel()->GetWindowText().count('\n'), 1);
    EXPECT_EQ(dialog.GetOkButton()->text(), "OK");
}

// Each dialog is as wide as its texts: every label shows its whole text
// inside the dialog, and no button lies over a label.
TEST_F(Dialogs, EveryDialogShowsItsTextsWhole)
{
    CDlgProcesAlert confirm(Frame());
    CAboutDlg about(Frame());
    struct SDialog {
        const char* name;
        QDialog* dialog;
        std::vector<CTransparentStatic*> labels;
        std::vector<QWidget*> buttons;
    };
    const SDialog dialogs[] = {
        {"confirm", &confirm, {confirm.GetQuestion(), confirm.GetExplanation()},
         {confirm.GetYesButton(), confirm.GetNoButton()}},
        {"about", &about, {about.GetVersionLabel(), about.GetNoticeLabel()}, {about.GetOkButton()}},
    };
    for (const SDialog& each : dialogs) {
        SCOPED_TRACE(each.name);
        const QRect inside(QPoint(0, 0), each.dialog->size());
        for (CTransparentStatic* label : each.labels) {
            const QString text = label->GetWindowText();
            EXPECT_LE(label->TextSize().width(), label->width()) << text.toStdString();
            EXPECT_LE(label->TextSize().height(), label->height()) << text.toStdString();
            EXPECT_TRUE(inside.contains(label->geometry())) << text.toStdString();
            for (QWidget* button : each.buttons)
                EXPECT_FALSE(label->geometry().intersects(button->geometry())) << text.toStdString();
        }
        for (QWidget* button : each.buttons)
            EXPECT_TRUE(inside.contains(button->geometry()));
    }
}

// A text wider than the label the template gives it widens the label and
// the dialog; the buttons keep their place from the right edge.
TEST_F(Dialogs, ATextWiderThanItsLabelWidensTheDialog)
{
    QDialog dialog(Frame());
    dialog.setFixedSize(300, 120);
    QLabel* picture = AddDialogPicture(&dialog, res::kBmpConfirmation);
    auto* label = new CTransparentStatic(&dialog);
    label->setGeometry(20, 20, 100, 20);
    label->SetWindowText(QString(60, QLatin1Char('w')));
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setGeometry(220, 80, 60, 24);
    const int wider = label->TextSize().width() - 100;
    ASSERT_GT(wider, 0);
    FitDialogToLabels(&dialog, picture, {label}, {button});
    EXPECT_EQ(label->width(), label->TextSize().width());
    EXPECT_EQ(dialog.size(), QSize(300 + wider, 120));
    EXPECT_EQ(picture->size(), dialog.size());
    EXPECT_EQ(button->geometry(), QRect(220 + wider, 80, 60, 24));
}

TEST_F(Dialogs, AboutCommandShowsTheAboutBox)
{
    QString title;
    m_dialogActors.emplace_back(ActOnNextDialog([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        dialog->accept();
    }));
    Frame()->OnCommand(res::kCmdAppAbout);
    EXPECT_EQ(title, "About Sarvik Recovery for Excel");
}

TEST_F(Dialogs, CheckBoxCaptionIsItsLabelAndAClickOnItToggles)
{
    CTQCheckBox box;
    box.resize(200, 20);
    box.show();
    box.SetText("Numbers");
    EXPECT_EQ(box.GetLabel()->GetText(), "Numbers");
    EXPECT_EQ(box.GetLabel()->geometry(), QRect(15, 0, 185, 20));
    EXPECT_FALSE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(box.isChecked());
}

TEST_F(Dialogs, LabelDefaults)
{
    CTQStatic label;
    EXPECT_EQ(label.GetText(), "DefailtText");
}

TEST_F(Dialogs, FileListColumns)
{
    CListCtrlFile list;
    list.InsertFileColumns();
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), "S. No.");
    EXPECT_EQ(list.headerItem()->text(1), "Source file");
    EXPECT_EQ(list.columnWidth(0), 70);
    EXPECT_EQ(list.columnWidth(1), 800);
}

} // namespace
