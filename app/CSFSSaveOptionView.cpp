#include "CSFSSaveOptionView.h"

#include "CDlgProcesAlert.h"
#include "CExcelData.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CSFSPreViewData.h"
#include "CSFSSavingProgressView.h"
#include "CThreadManager.h"
#include "CTQCheckBox.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "PageLayout.h"
#include "ResourceIds.h"
#include "Sinks.h"
#include "Text.h"
#include "WorkerFlags.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>

namespace {

struct SOptionBox {
    int id;
    const char* label;
    uint32_t bit;
    int row; // from the top; row information lies above column information
};

const SOptionBox kOptionBoxes[CSFSSaveOptionView::kOptionCount] = {
    {61468, "Save number", CSaveOption::Numbers, 0},
    {61469, "Save formula", CSaveOption::Formulas, 1},
    {61470, "Save bool value", CSaveOption::BoolErrors, 2},
    {61493, "Save text", CSaveOption::Text, 3},
    {61499, "Save merged cells", CSaveOption::MergedCells, 4},
    {61497, "Save column information", CSaveOption::ColumnInfo, 6},
    {61498, "Save row information", CSaveOption::RowInfo, 5},
};

constexpr int kOptionsTop = 150;
constexpr int kOptionPitch = 23;
constexpr int kNarrowestLayout = 250;

// The dialog proposes proposed, the destination the page holds: the default
// name until the user chooses another.
QString ChooseWithDialog(QWidget* owner, const QString& proposed)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::u16string CannotSaveText(const QString& path, int reason)
{
    return u"Fail to save the file " + path.toStdU16String() +
           u". Please try to save the file with different name." + SystemReasonSuffix(reason);
}

// Why path cannot be a file's name: it is a folder, or its folder is
// missing or is a file; 0 when it can.
int DestinationFault(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return EISDIR;
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return ENOENT;
    return folder.isDir() ? 0 : ENOTDIR;
}

std::u16string ReplaceQuestion(const QString& path)
{
    return path.toStdU16String() + u" already exists.\r\nDo you want to replace it?";
}

} // namespace

CSFSSaveOptionView::CSFSSaveOptionView(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_pDestinationBox(new QLineEdit(this)),
      m_pBackButton(new CPageButton(QStringLiteral("&Back"), kIdBack, CPageButton::kBmpBack, this)),
      m_pSaveButton(new CPageButton(QStringLiteral("&Save"), kIdSave, CPageButton::kBmpSave, this)),
      m_pBrowseButton(new QPushButton(QStringLiteral("Browse..."), this)),
      m_options{},
      m_chooser([this](QWidget* owner) { return ChooseWithDialog(owner, m_pDestinationBox->text()); })
{
    m_pDestinationBox->setProperty("controlId", kIdDestinationBox);
    m_pBrowseButton->setProperty("controlId", kIdBrowse);
    if (TheApp()) {
        m_pDestinationBox->setFont(TheApp()->GetAppFont());
        m_pBrowseButton->setFont(TheApp()->GetAppFont());
    }
    QObject::connect(m_pBrowseButton, &QPushButton::clicked, this, [this] { SendCommand(kIdBrowse); });
    for (size_t n = 0; n < m_options.size(); ++n) {
        m_options[n] = new CTQCheckBox(this);
        m_options[n]->setProperty("controlId", kOptionBoxes[n].id);
        m_options[n]->SetText(QString::fromLatin1(kOptionBoxes[n].label));
    }
}

// The starter goes with the page; a save still running keeps the data it
// works on alive until it has returned.
CSFSSaveOptionView::~CSFSSaveOptionView()
{
    if (m_pThreadManager)
        m_pThreadManager->WaitForThread();
}

uint32_t CSFSSaveOptionView::OptionBit(int n) { return kOptionBoxes[n].bit; }

void CSFSSaveOptionView::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    if (client.width() < kNarrowestLayout)
        return;
    const int cx = client.width();
    const int cy = client.height();
    PlaceInClient(this, m_pDestinationBox, kPageMarginLeft, 105, cx - 385, 20);
    PlaceInClient(this, m_pBrowseButton, cx - 180, 105, 65, 20);
    for (size_t n = 0; n < m_options.size(); ++n)
        PlaceInClient(this, m_options[n], kPageMarginLeft, kOptionsTop + kOptionPitch * kOptionBoxes[n].row,
                      200, 18);
    PlaceInClient(this, m_pSaveButton, cx - 112, cy - 61, 87, 41);
    PlaceInClient(this, m_pBackButton, cx - 219, cy - 61, 87, 41);
}

void CSFSSaveOptionView::SetDestinationPath(const QString& path)
{
    m_strDestination = path;
    m_pDestinationBox->setText(path);
}

void CSFSSaveOptionView::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    CExcelData* excelData = GetDocument() ? GetDocument()->GetExcelData() : nullptr;
    if (excelData) {
        // The boxes carry the choice into the data whenever the wizard leaves
        // the page, so it is there before a save starts.
        for (size_t n = 0; n < m_options.size(); ++n) {
            const uint32_t bit = kOptionBoxes[n].bit;
            if (show)
                m_options[n]->setChecked(excelData->m_SaveOption.IsSet(bit));
            else if (m_options[n]->isChecked())
                excelData->m_SaveOption.Set(bit);
            else
                excelData->m_SaveOption.Clear(bit);
        }
    }
    if (show)
        m_pDestinationBox->setFocus();
}

bool CSFSSaveOptionView::OnCmdMsg(int id)
{
    switch (id) {
    case kIdBrowse:
        OnBrowseDestination();
        return true;
    case kIdSave:
        OnSave();
        return true;
    case kIdBack:
        OnBack();
        return true;
    case res::kCmdToolsSave:
        return ForwardToolsSave();
    default:
        return false;
    }
}

bool CSFSSaveOptionView::OnUpdateCmdUI(int id, bool& enabled) const
{
    return EnableToolsSave(id, enabled);
}

void CSFSSaveOptionView::OnBrowseDestination()
{
    const QString chosen = m_chooser(GetParentFrame());
    if (chosen.isEmpty())
        return;
    m_strConfirmed = chosen;
    SetDestinationPath(chosen);
}

bool CSFSSaveOptionView::ConfirmDestination(const QString& path)
{
    // A name whose folder is missing, or a folder itself, cannot take the
    // workbook: say so now rather than after the whole save.
    const QFileInfo info(path);
    const int fault = path.isEmpty() ? 0 : DestinationFault(path);
    if (path.isEmpty() || fault != 0) {
        ShowMessage(CannotSaveText(path, fault));
        return false;
    }
    if (!info.exists() || path == m_strConfirmed)
        return true;
    return MessageSink().AskYesNo(ReplaceQuestion(path), kProductName);
}

void CSFSSaveOptionView::OnSave()
{
    CTQExcelDoc* doc = GetDocument();
    CExcelData* excelData = doc ? doc->GetExcelData() : nullptr;
    CViewManger* manager = TheViewManager();
    // No save while another job runs: a parse still fills the data, and a
    // second save would share the running one's.
    if (!excelData || !manager || IsJobRunning())
        return;
    const QString destination = m_pDestinationBox->text();
    if (!ConfirmDestination(destination))
        return;
    m_strConfirmed.clear();
    m_strDestination = destination;
    excelData->m_strDestinationPath = destination.toStdU16String();
    auto* savingPage = static_cast<CSFSSavingProgressView*>(manager->GetView(CSFSSavingProgressView::kIndex));
    excelData->m_pSaveProgress = savingPage->GetProgressSink();
    manager->NextView();
    manager->SwitchView();
    doc->UpdateAllViews(nullptr);
    m_pThreadManager = std::make_unique<CThreadManager>();
    m_pThreadManager->SetData(excelData);
    m_pThreadManager->StartThread();
    savingPage->StartPollTimer();
}

void CSFSSaveOptionView::OnBack()
{
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    manager->PreviousView();
    manager->SwitchView();
    manager->GetPreviewView()->ShowSelectedSheet();
}

int CSFSSaveOptionView::StopSaving(const std::function<void()>& whileHeld)
{
    if (!g_bSaveRunning.load())
        return CDlgProcesAlert::kNo;
    // The question holds the worker through the save state, which serves a
    // save started by this page and one started elsewhere alike.
    g_bPauseSave.Set();
    const int answer = AskCancelProcess(window());
    // A Yes is recorded before the worker goes on, so a save that was about
    // to finish cannot slip past it; the worker is let go whatever the answer.
    if (answer == CDlgProcesAlert::kYes)
        g_bAbortSave.store(1);
    if (whileHeld)
        whileHeld();
    g_bPauseSave.Clear();
    return answer;
}
