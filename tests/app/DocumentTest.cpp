#include "AppTestSupport.h"
#include "CEditSourceFile.h"
#include "CExcelData.h"
#include "CListCtrlFile.h"
#include "CMFSDataContainer.h"
#include "DroppedFiles.h"
#include "ParseState.h"
#include "ResourceIds.h"
#include "TestFiles.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

class Document : public CStartedAppTest {
protected:
    // The dialog answers each call with the next list of paths.
    void ChooseInTurn(std::vector<QStringList> answers)
    {
        Doc()->SetFileChooser([this, answers](QWidget*, bool multiple) {
            m_multiple.push_back(multiple);
            return answers.at(m_multiple.size() - 1);
        });
    }
    std::vector<bool> m_multiple;
};

TEST_F(Document, TitleAfterNewDocument) { EXPECT_EQ(Doc()->GetTitle(), "Sarvik Recovery for Excel"); }

TEST_F(Document, SourceDialogKeepsThePathOnCancel)
{
    ChooseInTurn({{"/data/a.xls"}, {}});
    Doc()->OnSelectFile();
    EXPECT_EQ(Doc()->GetSourceFile(), "/data/a.xls");
    Frame()->OnCommand(res::kCmdSelectFileToRepair); // Alt+E outside page 7
    EXPECT_EQ(Doc()->GetSourceFile(), "/data/a.xls");
    EXPECT_EQ(m_multiple, (std::vector<bool>{false, false}));
}

TEST_F(Document, AddFilesRefusesPathsAlreadyListed)
{
    ChooseInTurn({{"/d/a.xls", "/d/a.xls", "/d/b.xls"}, {"/d/B.xls", "/d/b.xls", "/d/c.xls"}});
    Doc()->AddFiles();
    Doc()->AddFiles();
    ASSERT_NE(Doc()->m_pMFSContainer, nullptr);
    EXPECT_EQ(Doc()->m_pMFSContainer->m_SourceList,
              (QStringList{"/d/a.xls", "/d/b.xls", "/d/B.xls", "/d/c.xls"}));
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::u16string>{u"/d/a.xls already exist in the list",
                                                               u"/d/b.xls already exist in the list"}));
    EXPECT_EQ(m_messages.Entries()[0].caption, u"Sarvik Recovery for Excel");
    EXPECT_EQ(m_multiple, (std::vector<bool>{true, true}));
}

TEST_F(Document, CancelledAddFilesMakesNoContainer)
{
    ChooseInTurn({{}});
    Doc()->AddFiles();
    EXPECT_EQ(Doc()->m_pMFSContainer, nullptr);
}

TEST_F(Document, DropsMakeTheContainerWithTheDestinationFolder)
{
    EXPECT_FALSE(Doc()->AddDroppedFiles({}));
    EXPECT_EQ(Doc()->m_pMFSContainer, nullptr);
    Doc()->m_strDestFolder = "/out/";
    EXPECT_TRUE(Doc()->AddDroppedFiles({"/d/x.txt", "/d/x.txt"}));
    ASSERT_NE(Doc()->m_pMFSContainer, nullptr);
    EXPECT_EQ(Doc()->m_pMFSContainer->m_SourceList, QStringList{"/d/x.txt"});
    EXPECT_EQ(Doc()->m_pMFSContainer->m_strDestFolder, "/out/");
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}

TEST_F(Document, FilesDroppedOnTheListReachTheDocument)
{
    auto* list = new CListCtrlFile(Views()->GetView(7));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/d/one.xls"), QUrl("https://example.com/x.xls"),
                  QUrl::fromLocalFile("/d/two.xls")});
    list->OnDropFiles(DroppedFiles(&data));
    ASSERT_NE(Doc()->m_pMFSContainer, nullptr);
    EXPECT_EQ(Doc()->m_pMFSContainer->m_SourceList, (QStringList{"/d/one.xls", "/d/two.xls"}));
}

TEST_F(Document, TheSourceBoxTakesTheFirstDroppedFile)
{
    auto* edit = new CEditSourceFile(Views()->GetView(0));
    edit->OnDropFiles({"/d/first.xls", "/d/second.xls"});
    EXPECT_EQ(Doc()->GetSourceFile(), "/d/first.xls");
}

TEST_F(Document, PrepareRepairReplacesTheData)
{
    ScratchDir dir;
    const auto copy = dir.Write("stream.tmp", {1, 2, 3});
    Doc()->SetSourceFile("/data/book.xls");
    g_nTextCells.store(5);
    g_nSheets.store(2);
    ASSERT_TRUE(Doc()->PrepareRepair());
    CExcelData* first = Doc()->GetExcelData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFileName(), u"/data/book.xls");
    EXPECT_EQ(first->m_pSaveProgress, nullptr);
    EXPECT_EQ(g_nTextCells.load(), 0);
    EXPECT_EQ(g_nSheets.load(), 0);
    first->SetWorkingFileName(TextFromPath(copy));

    Doc()->SetSourceFile("/data/other.xls");
    ASSERT_TRUE(Doc()->PrepareRepair());
    EXPECT_EQ(Doc()->GetExcelData()->GetFileName(), u"/data/other.xls");
    EXPECT_FALSE(std::filesystem::exists(copy)); // the first one's stream copy is gone

    Views()->SetPreviewView();
    Views()->SwitchView();
    Frame()->UpdateCommandUI();
    EXPECT_EQ(Frame()->GetStatusPane(1)->text(), "/data/other.xls");
    Doc()->DeleteExcelData();
    EXPECT_EQ(Doc()->GetExcelData(), nullptr);
}

} // namespace
