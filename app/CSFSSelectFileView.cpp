/*
 * The single-file start page holds a path box, the Select file and Recover buttons, and
 * drag-and-drop of files, and it draws a hint above the box. Recover checks the typed path and
 * waits out any preview fill by retrying on a timer. It then has the document prepare the repair,
 * switches to the repair-progress page, starts the parse worker through the page's own parser, and
 * starts that page's poll timer. Dropping files and using Select file only change the document's
 * source path; OnUpdate copies that path into the box while the page is visible.
 */
#include "CSFSSelectFileView.h"

#include "CEditSourceFile.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "DroppedFiles.h"
#include "PageLayout.h"
#include "ParseState.h"
#include "ResourceIds.h"
#include "Sinks.h"
#include "WorkerFlags.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr char16_t kHint[] =
    u"Please select the corrupt file using [Select file] button and \r\nclick on [Recover] button.";
constexpr char16_t kNoSourceMessage[] =
    u"Please select the corrupt file using [Select file] and \r\nclick [Recover].";
constexpr char16_t kNoFileMessage[] =
    u"File does not exist. Please select the file\r\n using [Select file] button.";
constexpr char16_t kFolderMessage[] =
    u" is a folder, not a file. Please select the file\r\n using [Select file] button.";

// How often Recover looks again while a preview fill winds down.
constexpr int kFillWaitMs = 100;

} // namespace

CSFSSelectFileView::CSFSSelectFileView(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_pSourceBox(new CEditSourceFile(this)),
      m_pSelectButton(new CPageButton(QStringLiteral("&Select file"), res::kCmdSelect,
                                      CPageButton::kBmpSelectFile, this)),
      m_pRecoverButton(new CPageButton(QStringLiteral("&Recover"), res::kCmdRepair,
                                       CPageButton::kBmpRecover, this))
{
    m_pSourceBox->setProperty("controlId", kIdSourceBox);
    // Enter in the path box recovers, as the Recover button does.
    QObject::connect(m_pSourceBox, &QLineEdit::returnPressed, this, &CSFSSelectFileView::OnRecover);
    // Drops are taken anywhere on the page; the drag handlers below accept only mime data from
    // which DroppedFiles yields at least one file.
    setAcceptDrops(true);
}

void CSFSSelectFileView::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    // The box's top is at cy/2 - 12 and it stops 215 pixels short of the right edge; both buttons
    // sit 62 pixels above the bottom, Recover 20 pixels from the right and Select 20 pixels left
    // of it. For example, with cx 800 the box is 585 wide, Select spans 530 to 645 and Recover
    // spans 665 to 780.
    PlaceInClient(this, m_pSourceBox, kPageMarginLeft, cy / 2 - 12, cx - 215, 20);
    PlaceInClient(this, m_pSelectButton, cx - 270, cy - 62, 115, 42);
    PlaceInClient(this, m_pRecoverButton, cx - 135, cy - 62, 115, 42);
    // The hint rectangle covers the box's row out to 15 pixels from the right edge; PageTexts
    // places the hint relative to its top.
    m_rcHint = QRect(QPoint(kPageMarginLeft, cy / 2 - 12), QPoint(cx - 15, cy / 2 + 8));
}

std::vector<CWizardPage::SPageText> CSFSSelectFileView::PageTexts() const
{
    // Above the source box, from 55 pixels over it down to a gap of 8: the
    // two lines stay whole and move with the box.
    const QRect text(QPoint(m_rcHint.left(), m_rcHint.top() - 55), QPoint(m_rcHint.right(), m_rcHint.top() - 9));
    // The painter breaks lines at the newline alone.
    QString hint = QString::fromUtf16(kHint);
    hint.remove(QLatin1Char('\r'));
    return {{text, hint}};
}

void CSFSSelectFileView::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    if (show)
        m_pSourceBox->setFocus();
}

void CSFSSelectFileView::OnUpdate(CWizardPage*)
{
    // Nothing is copied while the page is hidden or there is no document.
    if (isVisible() && GetDocument())
        m_pSourceBox->setText(GetDocument()->GetSourceFile());
}

bool CSFSSelectFileView::OnCmdMsg(int id)
{
    switch (id) {
    case res::kCmdSelect:
        OnSelectFile();
        return true;
    case res::kCmdRepair:
        OnRecover();
        return true;
    case res::kCmdToolsSave:
        return ForwardToolsSave();
    default:
        return false;
    }
}

bool CSFSSelectFileView::OnUpdateCmdUI(int id, bool& enabled) const
{
    switch (id) {
    case res::kCmdSelect:
    case res::kCmdRepair:
        enabled = true;
        return true;
    case res::kCmdToolsSave:
        // Tools-save is enabled only while the frame's preview step state is set, and never
        // without a frame.
        enabled = GetParentFrame() && GetParentFrame()->GetToolbarState(CMainFrame::kStepPreview);
        return true;
    default:
        return false;
    }
}

void CSFSSelectFileView::OnSelectFile()
{
    // The dialog starts where the typed path points.
    if (CTQExcelDoc* doc = GetDocument()) {
        doc->SetSourceFile(m_pSourceBox->text());
        doc->OnSelectFile();
    }
}

void CSFSSelectFileView::OnRecover()
{
    CTQExcelDoc* doc = GetDocument();
    CViewManger* manager = TheViewManager();
    // A running job still works on the document's data, which a new
    // recovery would replace under it.
    if (!doc || !manager || IsJobRunning())
        return;
    const QString path = m_pSourceBox->text();
    // An empty box shows a message and leaves the document untouched.
    if (path.isEmpty()) {
        ShowMessage(kNoSourceMessage);
        return;
    }
    // Only a regular file can be recovered.
    const QFileInfo source(path);
    if (source.isDir()) {
        // The message starts with the path, for example "/tmp/x is a folder, not a file...".
        ShowMessage(path.toStdU16String() + kFolderMessage);
        return;
    }
    // isFile is false for a path that does not exist, so a missing file gets this message.
    if (!source.isFile()) {
        ShowMessage(kNoFileMessage);
        return;
    }
    // While the preview is still being filled, the fill is asked to stop and Recover runs itself
    // again 100 ms later. This repeats until the flag clears, and each pass checks the box afresh,
    // since its text may have changed meanwhile.
    if (g_bPreviewFilling.load()) {
        manager->GetPreviewView()->StopPreviewThread();
        QTimer::singleShot(kFillWaitMs, this, &CSFSSelectFileView::OnRecover);
        return;
    }
    // The path reaches the document only after every check has passed.
    doc->SetSourceFile(path);
    // When the document cannot prepare the repair, the page stays where it is and no worker
    // starts.
    if (!doc->PrepareRepair())
        return;
    // The switch to the progress page comes before the parse starts, and the poll timer starts
    // last.
    manager->SetRepairProgressView();
    manager->SwitchView();
    // A parse that cannot start has already rolled its state back; the
    // first poll then finds it ended and returns here.
    m_parser.StartParsing(doc->GetExcelData());
    manager->GetRepairProgressView()->StartPollTimer();
}

void CSFSSelectFileView::OnDropFiles(const QStringList& files)
{
    CTQExcelDoc* doc = GetDocument();
    if (files.isEmpty() || !doc)
        return;
    doc->SetSourceFile(files.first());
    doc->UpdateAllViews(nullptr);
}

void CSFSSelectFileView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CSFSSelectFileView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CSFSSelectFileView::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(files);
}

// Both calls only pass on the parser's result.
bool CSFSSelectFileView::SuspendRepairThread() { return m_parser.SuspendParsing(); }

bool CSFSSelectFileView::ResumeRepairThread() { return m_parser.ResumeParsing(); }
