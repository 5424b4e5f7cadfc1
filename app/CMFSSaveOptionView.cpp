/*
 * Collects the destination folder and seven save-option check boxes for the multiple-file run,
 * then starts that run. When the page shows, each box takes its state from the container's
 * CSaveOption bits and the line edit takes the document's destination folder. When it hides, the
 * box states are written back as bits and the container takes the document's folder. Browse goes
 * through a replaceable folder chooser and refreshes all views. Save adds a trailing slash to the
 * folder, creates it, resets the container's results, switches to the progress page and only then
 * starts the run.
 */
#include "CMFSSaveOptionView.h"

#include "CDirectoryManager.h"
#include "CMFSDataContainer.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CSaveOption.h"
#include "CTQCheckBox.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSRunState.h"
#include "MFSStrings.h"
#include "PageLayout.h"
#include "ResourceIds.h"
#include "ResourceText.h"
#include "Sinks.h"
#include "WorkerFlags.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One check box's control id, caption and CSaveOption bit, so that the constructor, the show loop
// and the hide loop all read the same pairing from one table.
struct SOptionBox {
    int id;
    const char* text;
    uint32_t bit;
};

// The boxes from the top of the page down. Formatting (16) has no box: it
// keeps the container's value.
constexpr SOptionBox kOptionBoxes[CMFSSaveOptionView::kOptionCount] = {
    {61468, "Save number", CSaveOption::Numbers},
    {61469, "Save formula", CSaveOption::Formulas},
    {61470, "Save bool value", CSaveOption::BoolErrors},
    {61493, "Save text", CSaveOption::Text},
    {61499, "Save merged cells", CSaveOption::MergedCells},
    {61498, "Save row information", CSaveOption::RowInfo},
    {61497, "Save column information", CSaveOption::ColumnInfo},
};

// The default FolderChooser that every page gets at construction. Qt's dialog answers an empty
// string on Cancel, which OnBrowse treats as no choice.
QString ChooseFolderWithDialog(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

} // namespace

// k is not range-checked: the caller must pass 0 to kOptionCount-1, in the table's top-down order.
uint32_t CMFSSaveOptionView::OptionBit(int k) { return kOptionBoxes[k].bit; }

CMFSSaveOptionView::CMFSSaveOptionView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pDestination(new QLineEdit(this)),
      m_pBack(new CPageButton(FromResource(res::kMfsBack), res::kIdMfsBack, CPageButton::kBmpBack, this)),
      m_pBrowse(new QPushButton(FromResource(res::kMfsBrowse), this)),
      m_pSave(new CPageButton(FromResource(res::kMfsSave), res::kIdMfsSave, CPageButton::kBmpSave, this)),
      m_folderChooser(ChooseFolderWithDialog)
{
    m_pDestination->setProperty("controlId", res::kIdMfsDestination);
    m_pBrowse->setProperty("controlId", res::kIdMfsBrowse);
    if (TheApp())
        m_pBrowse->setFont(TheApp()->GetAppFont());
    // Browse is a plain QPushButton rather than a CPageButton, so its click is routed by hand
    // through SendCommand with the Browse id, which OnCmdMsg handles.
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { SendCommand(res::kIdMfsBrowse); });
    // The boxes are created in table order, so index k in m_pOptions, in kOptionBoxes and in
    // GetOptionBox names the same option.
    for (int k = 0; k < kOptionCount; ++k) {
        auto* box = new CTQCheckBox(this);
        box->setProperty("controlId", kOptionBoxes[k].id);
        box->SetText(QString::fromUtf8(kOptionBoxes[k].text));
        m_pOptions[static_cast<size_t>(k)] = box;
    }
}

void CMFSSaveOptionView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    // The edit box stretches with the page and stops 385 px short of the right edge, while Browse
    // sits at cx-180. At cx = 1000 the edit is 615 wide and Browse starts at x 820.
    PlaceInClient(this, m_pDestination, kPageMarginLeft, 105, cx - 385, 20);
    PlaceInClient(this, m_pBrowse, cx - 180, 105, 65, 20);
    // The boxes stack 23 px apart from y 150, so the seventh box (k = 6) sits at y 288.
    for (int k = 0; k < kOptionCount; ++k)
        PlaceInClient(this, m_pOptions[static_cast<size_t>(k)], kPageMarginLeft, 150 + 23 * k, 200, 18);
    // Save and Back are anchored to the bottom-right corner, with Back 107 px to the left of Save.
    PlaceInClient(this, m_pSave, cx - 112, cy - 61, 87, 41);
    PlaceInClient(this, m_pBack, cx - 219, cy - 61, 87, 41);
}

std::vector<CWizardPage::SPageText> CMFSSaveOptionView::PageTexts() const
{
    return {{QRect(QPoint(200, 85), QPoint(500, 100)), FromResource(res::kMfsDestinationLabel)}};
}

void CMFSSaveOptionView::OnShowWindow(bool show)
{
    CTQExcelDoc* doc = GetDocument();
    // The box is refilled only when it is empty or the document's folder differs from the one last
    // shown. Text the user typed therefore survives hiding and reshowing the page while the folder
    // itself is unchanged.
    if (show && doc && (m_pDestination->text().isEmpty() || doc->m_strDestFolder != m_strFolderShown))
        ShowFolder(doc->m_strDestFolder);
    if (show)
        m_pDestination->setFocus();
    // Without a container there are no options to load or store; the folder box above is still
    // refreshed.
    if (!doc || !doc->m_pMFSContainer)
        return;
    CMFSDataContainer* container = doc->m_pMFSContainer;
    CSaveOption& options = *container->m_pSaveOption;
    // One loop serves both directions. On show each box takes its bit. On hide each bit is set or
    // cleared from its box, so an unchecked box clears its bit. Bits without a box are never
    // touched.
    for (int k = 0; k < kOptionCount; ++k) {
        CTQCheckBox* box = m_pOptions[static_cast<size_t>(k)];
        if (show)
            box->setChecked(options.IsSet(kOptionBoxes[k].bit));
        else if (box->isChecked())
            options.Set(kOptionBoxes[k].bit);
        else
            options.Clear(kOptionBoxes[k].bit);
    }
    // On hide the container copies the document's folder, not the edit box text, so text typed but
    // never saved does not reach the container.
    if (!show)
        container->m_strDestFolder = doc->m_strDestFolder;
}

void CMFSSaveOptionView::OnUpdate(CWizardPage*)
{
    // Refreshes only while visible, and overwrites any typed text. A hidden page picks up the
    // folder on its next show through the m_strFolderShown comparison.
    if (!isHidden() && GetDocument())
        ShowFolder(GetDocument()->m_strDestFolder);
}

void CMFSSaveOptionView::ShowFolder(const QString& folder)
{
    // Setting both values together is what lets OnShowWindow tell a changed document folder apart
    // from an edit by the user.
    m_pDestination->setText(folder);
    m_strFolderShown = folder;
}

// The page's own Back button and the frame's Back command both land in OnBack. Unknown ids answer
// false, so CMainFrame::OnCommand goes on to the document and the frame.
bool CMFSSaveOptionView::OnCmdMsg(int id)
{
    switch (id) {
    case res::kIdMfsBrowse:
        OnBrowse();
        return true;
    case res::kIdMfsSave:
        OnSave();
        return true;
    case res::kIdMfsBack:
    case res::kCmdBack:
        OnBack();
        return true;
    case res::kCmdToolsSave:
        return ForwardToolsSave();
    default:
        return false;
    }
}

bool CMFSSaveOptionView::OnUpdateCmdUI(int id, bool& enabled) const
{
    // Only Tools Save is decided here; EnableToolsSave's return value says whether it claimed the
    // id.
    return EnableToolsSave(id, enabled);
}

void CMFSSaveOptionView::OnBrowse()
{
    const QString folder = m_folderChooser(this, FromResource(res::kMfsBrowseTitle));
    CTQExcelDoc* doc = GetDocument();
    if (folder.isEmpty() || !doc)
        return;
    // A trailing slash is added, so "C:/out" is stored as "C:/out/". UpdateAllViews then reaches
    // OnUpdate, which puts the folder in the box while the page is visible.
    doc->m_strDestFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    doc->UpdateAllViews(nullptr);
}

void CMFSSaveOptionView::OnSave()
{
    // One run at a time over the container, and none beside a single-file
    // parse or save: they share the worker state.
    if (IsJobRunning())
        return;
    // The folder comes from the edit box, so a typed path is used even if it was never browsed to.
    QString folder = m_pDestination->text();
    if (folder.isEmpty()) {
        ShowMessage(FromResource(res::kMfsNoDestination).toStdU16String(), MessageIcon::Information);
        return;
    }
    // Same normalization as OnBrowse, so both routes store the folder with a trailing slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    CTQExcelDoc* doc = GetDocument();
    CViewManger* manager = TheViewManager();
    // The progress page starts only with files to work on.
    if (!doc || !manager || !doc->m_pMFSContainer || doc->m_pMFSContainer->m_SourceList.isEmpty())
        return;
    // Stored on the document before the page switch, so it is what ShowFolder compares against on
    // the next show.
    doc->m_strDestFolder = folder;
    // A folder that cannot be made shows up as files that were not saved.
    CDirectoryManager().CreateDirectoryPath(folder);
    // Results are cleared before the progress page shows, so outcomes of an earlier run are not
    // listed.
    doc->m_pMFSContainer->ResetResults();
    // Order matters: the progress page is selected and made current, then the views update, and
    // only then does StartProcess begin the run on that page.
    manager->SetMultiSaveProgressView();
    manager->SwitchView();
    doc->UpdateAllViews(this);
    if (CMFSRepairSaveProgressView* progress = manager->GetMultiSaveProgressView())
        progress->StartProcess();
}

void CMFSSaveOptionView::OnBack()
{
    if (CViewManger* manager = TheViewManager()) {
        // Leaves the container's file list as it is, so another run can start from the same files.
        manager->PreviousView();
        manager->SwitchView();
    }
}
