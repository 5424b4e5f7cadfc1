/*
 * Keeps the data of both recovery modes and tells the registered pages when it changes. File
 * dialogs, or files dropped on the list, fill the single-file source path or the multiple-file
 * source list. PrepareRepair replaces the single-file CExcelData, and DeleteExcelData closes the
 * preview before the data is freed. The multiple-file container is made on the first add and
 * copies the destination folder when it is made. Every change ends with UpdateAllViews, which
 * skips destroyed pages.
 */
#include "CTQExcelDoc.h"

#include "CExcelData.h"
#include "CMFSDataContainer.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMainFrame.h"
#include "CRegManager.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CTQExcelApp.h"
#include "CViewManger.h"
#include "CWizardPage.h"
#include "ParseState.h"
#include "ResourceIds.h"
#include "ResourceStrings.h"
#include "ResourceText.h"
#include "Sinks.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The dialog starts in the folder of the path already typed, when there is
// one.
QStringList ChooseWithDialog(QWidget* owner, bool multiple, const QString& typed)
{
    const QString filter = FromResource(res::kWorkbookFilter);
    // With nothing typed the folder is empty, and the dialog picks its own start folder.
    const QString folder = typed.isEmpty() ? QString() : QFileInfo(typed).absolutePath();
    if (multiple)
        return QFileDialog::getOpenFileNames(owner, QString(), folder, filter);
    const QString path = QFileDialog::getOpenFileName(owner, QString(), folder, filter);
    // On Cancel the dialog answers an empty path, which becomes an empty list, so callers only
    // test isEmpty.
    return path.isEmpty() ? QStringList() : QStringList{path};
}

} // namespace

CTQExcelDoc::CTQExcelDoc(CMainFrame* frame)
    : m_pFrame(frame),
      m_fileChooser([this](QWidget* owner, bool multiple) { return ChooseWithDialog(owner, multiple, m_strSourceFile); })
{
    // The folder is set before any container can be made, so CreateMFSContainer always copies a
    // value ending in '/'.
    TakeRecoveredFilesLocation();
}

void CTQExcelDoc::TakeRecoveredFilesLocation()
{
    // The stored location, or the application folder's "Recovered" by
    // default; a folder path ends with its separator.
    m_strDestFolder = CRegManager().GetRecLocation();
    // For example "C:/Rec" becomes "C:/Rec/", and "C:/Rec/" stays as it is.
    if (!m_strDestFolder.endsWith(QLatin1Char('/')))
        m_strDestFolder += QLatin1Char('/');
}

// The container is a raw pointer and is freed here; the single-file data goes with its unique_ptr.
CTQExcelDoc::~CTQExcelDoc() { DeleteMFSContainer(); }

bool CTQExcelDoc::OnNewDocument()
{
    DeleteContents();
    m_strTitle = FromResource(res::LoadString(res::kStrAppTitle));
    return true;
}

// The data stays: a new document only refreshes the pages.
void CTQExcelDoc::DeleteContents() { UpdateAllViews(nullptr); }

bool CTQExcelDoc::OnCmdMsg(int id)
{
    // Any other id answers false so the caller routes it elsewhere.
    if (id != res::kCmdSelectFileToRepair)
        return false;
    OnSelectFile();
    return true;
}

void CTQExcelDoc::OnSelectFile()
{
    // On Cancel the previous source path stays, but the pages are still refreshed.
    const QStringList chosen = m_fileChooser(m_pFrame, false);
    if (!chosen.isEmpty())
        m_strSourceFile = chosen.first();
    UpdateAllViews(nullptr);
}

bool CTQExcelDoc::PrepareRepair()
{
    // The previous data (and its stream copy) goes before the new one exists.
    DeleteExcelData();
    m_pExcelData = std::make_unique<CExcelData>();
    m_pExcelData->SetFileName(m_strSourceFile.toStdU16String());
    if (CViewManger* manager = TheViewManager())
        if (CSFSRepairProgressView* page = manager->GetRepairProgressView())
            m_pExcelData->m_pParseProgress = page->GetProgressSink();
    if (m_pFrame)
        m_pFrame->SetSingleFileStatusText(QString::fromStdU16String(m_pExcelData->GetFileName()));
    // This runs last, after the new data and its sink are in place.
    ResetParseCounters();
    return true;
}

void CTQExcelDoc::DeleteExcelData()
{
    // The preview's grid, its fill and its selection read the data: they let
    // go of it first.
    if (CViewManger* manager = TheViewManager())
        if (CSFSPreViewData* preview = manager->GetPreviewView())
            preview->ClosePreview();
    // After this GetExcelData answers null until the next PrepareRepair.
    m_pExcelData.reset();
}

void CTQExcelDoc::AddFiles()
{
    const QStringList chosen = m_fileChooser(m_pFrame, true);
    if (!chosen.isEmpty())
        AddToList(chosen);
    UpdateAllViews(nullptr);
}

bool CTQExcelDoc::AddDroppedFiles(const QStringList& paths)
{
    if (!paths.isEmpty())
        AddToList(paths);
    UpdateAllViews(nullptr);
    // This answers true for any non-empty drop, even when every path was already listed and
    // nothing was added.
    return !paths.isEmpty();
}

void CTQExcelDoc::AddToList(const QStringList& paths)
{
    // The container is made on the first add.
    if (!m_pMFSContainer)
        CreateMFSContainer();
    QStringList& list = m_pMFSContainer->m_SourceList;
    for (const QString& path : paths) {
        // The test is case-sensitive, so "A.xls" and "a.xls" both stay; a path repeated within the
        // same call is caught too, because the list grows as the loop runs.
        if (list.contains(path, Qt::CaseSensitive)) {
            ShowMessage((path + FromResource(res::kAlreadyInList)).toStdU16String());
            continue;
        }
        list.append(path);
    }
}

void CTQExcelDoc::CreateMFSContainer()
{
    // Calling this again discards the existing container and its source list.
    DeleteMFSContainer();
    m_pMFSContainer = new CMFSDataContainer;
    if (CViewManger* manager = TheViewManager())
        if (CMFSRepairSaveProgressView* page = manager->GetMultiSaveProgressView())
            m_pMFSContainer->m_pProgressList = page->GetProgressList();
    // This is a copy: a later change to the document's m_strDestFolder must be written to the
    // container as well.
    m_pMFSContainer->m_strDestFolder = m_strDestFolder;
}

void CTQExcelDoc::DeleteMFSContainer()
{
    delete m_pMFSContainer;
    m_pMFSContainer = nullptr;
}

// A QPointer turns null when its page is destroyed, and UpdateAllViews skips it.
void CTQExcelDoc::AddView(CWizardPage* page) { m_views.emplace_back(page); }

void CTQExcelDoc::UpdateAllViews(CWizardPage* sender)
{
    // The sender is left out, so a page is not told about its own change.
    for (const auto& view : m_views)
        if (view && view != sender)
            view->OnUpdate(sender);
}
