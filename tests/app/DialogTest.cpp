#include "AppTestSupport.h"
#include "CAboutDlg.h"
#include "CDlgProcesAlert.h"
#include "CListCtrlFile.h"
#include "CTQCheckBox.h"
#include "CTQStatic.h"
#include "CTransStaticConfirmation.h"
#include "CTransparentStatic.h"
#include "ResourceIds.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {

class Dialogs : public CStartedAppTest {};

TEST_F(Dialogs, ConfirmationTexts)
{
    CDlgProcesAlert dialog(Frame());
    EXPECT_EQ(dialog.windowTitle(), "Confirm");
    EXPECT_EQ(dialog.size(), QSize(398, 180));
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
    EXPECT_EQ(dialog.size(), QSize(348, 367));
    EXPECT_EQ(dialog.GetVersionLabel()->GetWindowText(), "Sarvik Recovery for Excel\nVersion 7.05.01");
    EXPECT_EQ(dialog.GetNoticeLabel()->GetWindowText().count('\n'), 1);
    EXPECT_EQ(dialog.GetOkButton()->text(), "OK");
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
