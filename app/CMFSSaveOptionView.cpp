#include "CMFSSaveOptionView.h"

#include "CDirectoryManager.h"
#include "CMFSDataContainer.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMainFrame.h"
#include "CSaveOption.h"
#include "CTQCheckBox.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSRunState.h"
#include "MFSStrings.h"
#include "ResourceIds.h"
#include "ResourceText.h"
#include "Sinks.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {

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

QString ChooseFolderWithDialog(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

QPushButton* MakeButton(QWidget* page, std::string_view text, int id)
{
    auto* button = new QPushButton(FromResource(text), page);
    button->setProperty("controlId", id);
    return button;
}

CViewManger* ViewManager() { return TheApp() ? TheApp()->GetViewManager() : nullptr; }

} // namespace

uint32_t CMFSSaveOptionView::OptionBit(int k) { return kOptionBoxes[k].bit; }

CMFSSaveOptionView::CMFSSaveOptionView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pDestination(new QLineEdit(this)),
      m_pBack(MakeButton(this, res::kMfsBack, res::kIdMfsBack)),
      m_pBrowse(MakeButton(this, res::kMfsBrowse, res::kIdMfsBrowse)),
      m_pSave(MakeButton(this, res::kMfsSave, res::kIdMfsSave)),
      m_folderChooser(ChooseFolderWithDialog)
{
    m_pDestination->setProperty("controlId", res::kIdMfsDestination);
    if (TheApp())
        m_pBrowse->setFont(TheApp()->GetAppFont());
    for (int k = 0; k < kOptionCount; ++k) {
        auto* box = new CTQCheckBox(this);
        box->setProperty("controlId", kOptionBoxes[k].id);
        box->SetText(QString::fromUtf8(kOptionBoxes[k].text));
        m_pOptions[static_cast<size_t>(k)] = box;
    }
    for (QPushButton* button : {m_pBack, m_pBrowse, m_pSave}) {
        const int id = button->property("controlId").toInt();
        connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
    }
}

void CMFSSaveOptionView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QRect client = contentsRect();
    const int cx = client.width();
    const int cy = client.height();
    const QPoint at = client.topLeft();
    m_pDestination->setGeometry(QRect(200, 105, cx - 385, 20).translated(at));
    m_pBrowse->setGeometry(QRect(cx - 180, 105, 65, 20).translated(at));
    for (int k = 0; k < kOptionCount; ++k)
        m_pOptions[static_cast<size_t>(k)]->setGeometry(QRect(200, 150 + 23 * k, 200, 18).translated(at));
    m_pSave->setGeometry(QRect(cx - 112, cy - 61, 87, 41).translated(at));
    m_pBack->setGeometry(QRect(cx - 219, cy - 61, 87, 41).translated(at));
}

void CMFSSaveOptionView::OnDraw(QPainter& painter)
{
    if (TheApp())
        painter.setFont(TheApp()->GetAppFont());
    painter.drawText(QRect(QPoint(200, 85), QPoint(500, 100)), Qt::AlignLeft | Qt::AlignTop,
                     FromResource(res::kMfsDestinationLabel));
}

void CMFSSaveOptionView::OnShowWindow(bool show)
{
    CTQExcelDoc* doc = GetDocument();
    if (show && doc && m_pDestination->text().isEmpty())
        m_pDestination->setText(doc->m_strDestFolder);
    if (show)
        m_pDestination->setFocus();
    if (!doc || !doc->m_pMFSContainer)
        return;
    CMFSDataContainer* container = doc->m_pMFSContainer;
    CSaveOption& options = *container->m_pSaveOption;
    for (int k = 0; k < kOptionCount; ++k) {
        CTQCheckBox* box = m_pOptions[static_cast<size_t>(k)];
        if (show)
            box->setChecked(options.IsSet(kOptionBoxes[k].bit));
        else if (box->isChecked())
            options.Set(kOptionBoxes[k].bit);
        else
            options.Clear(kOptionBoxes[k].bit);
    }
    if (!show)
        container->m_strDestFolder = doc->m_strDestFolder;
}

void CMFSSaveOptionView::OnUpdate(CWizardPage*)
{
    if (!isHidden() && GetDocument())
        m_pDestination->setText(GetDocument()->m_strDestFolder);
}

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
        if (GetParentFrame())
            GetParentFrame()->OnSaveFile();
        return true;
    default:
        return false;
    }
}

bool CMFSSaveOptionView::OnUpdateCmdUI(int id, bool& enabled) const
{
    if (id != res::kCmdToolsSave)
        return false;
    enabled = true;
    return true;
}

void CMFSSaveOptionView::OnBrowse()
{
    const QString folder = m_folderChooser(this, FromResource(res::kMfsBrowseTitle));
    CTQExcelDoc* doc = GetDocument();
    if (folder.isEmpty() || !doc)
        return;
    doc->m_strDestFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    doc->UpdateAllViews(nullptr);
}

void CMFSSaveOptionView::OnSave()
{
    // One run at a time over the container.
    if (g_bMFSRunning.load())
        return;
    QString folder = m_pDestination->text();
    if (folder.isEmpty()) {
        ShowMessage(FromResource(res::kMfsNoDestination).toStdU16String(), MessageIcon::Information);
        return;
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    CTQExcelDoc* doc = GetDocument();
    CViewManger* manager = ViewManager();
    if (!doc || !manager)
        return;
    doc->m_strDestFolder = folder;
    // A folder that cannot be made shows up as files that were not saved.
    CDirectoryManager().CreateDirectoryPath(folder);
    if (doc->m_pMFSContainer)
        doc->m_pMFSContainer->ResetResults();
    manager->SetMultiSaveProgressView();
    manager->SwitchView();
    doc->UpdateAllViews(this);
    if (CMFSRepairSaveProgressView* progress = manager->GetMultiSaveProgressView())
        progress->StartProcess();
}

void CMFSSaveOptionView::OnBack()
{
    if (CViewManger* manager = ViewManager()) {
        manager->PreviousView();
        manager->SwitchView();
    }
}
