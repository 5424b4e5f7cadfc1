/*
 * The settings page builds its buttons, radios and boxes, lays them out at fixed offsets, and
 * draws the two captions above the location and suffix boxes. OnUpdate fills the controls from
 * CRegManager and OnApply writes them back. Button clicks become command ids through SendCommand
 * and come back through OnCmdMsg to OnApply, OnCancel or OnBrowse. PageTexts relies on the
 * rectangles that OnSize records, so the captions are placed correctly only after a resize has
 * run.
 */
#include "CSettingView.h"

#include "CButtonCustomRadio.h"
#include "CRegManager.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "PageLayout.h"
#include "ResourceArt.h"
#include "ResourceIds.h"
#include "Sinks.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

const QString kApplyText = QStringLiteral("&Apply");
const QString kCancelText = QStringLiteral("&Cancel");
const QString kSingleFileText = QStringLiteral("Start in Single file mode");
const QString kMultipleFileText = QStringLiteral("Start in Multiple file mode");
const QString kStartUpCaption = QStringLiteral("Application Startup mode:");
const QString kBrowseText = QStringLiteral("Browse...");
const QString kLocationCaption =
    QStringLiteral("Recovered files save location(Only for Multiple file repair mode):");
const QString kSuffixCaption = QStringLiteral("Recovered file suffix:");
const QString kBrowseTitle = QStringLiteral("Select the destination directory to save the file:");
const std::u16string kBadSuffixMessage =
    u"The recovered file suffix cannot contain \"/\", \"..\" or a null character.\n"
    u"Please enter another suffix.";

// The start-up mode is stored as one letter. OnUpdate treats any stored value other than "M", even
// an empty one, as single-file mode.
const QString kStartUpMultiple = QStringLiteral("M");
const QString kStartUpSingle = QStringLiteral("S");

// This makes a push button whose icon is a resource bitmap shown at the shared button image size.
QPushButton* MakeImageButton(QWidget* parent, const QString& text, int bitmapId)
{
    auto* button = new QPushButton(text, parent);
    button->setIcon(QIcon(QPixmap::fromImage(res::LoadBitmap(bitmapId))));
    button->setIconSize(QSize(res::kButtonImageSize, res::kButtonImageSize));
    return button;
}

// A radio button framed by a thin border, as the page's radios are.
void FrameRadio(QRadioButton* radio)
{
    radio->setAutoFillBackground(true);
    radio->setStyleSheet(QStringLiteral(
        "QRadioButton { border: 1px solid #808080; background: white; padding-left: 3px; }"));
}

} // namespace

CSettingView::CSettingView(QWidget* parent) : CWizardPage(kIndex, parent) { OnCreate(); }

void CSettingView::OnCreate()
{
    m_pApply = MakeImageButton(this, kApplyText, res::kBmpApply);
    m_pCancel = MakeImageButton(this, kCancelText, res::kBmpCancel);
    m_pSingleFile = new CButtonCustomRadio(kSingleFileText, this);
    m_pMultipleFile = new QRadioButton(kMultipleFileText, this);
    m_pStartUpCaption = new QLabel(kStartUpCaption, this);
    m_pBrowse = new QPushButton(kBrowseText, this);
    m_pLocation = new QLineEdit(this);
    m_pSuffix = new QLineEdit(this);

    // Each listed control gets its id as a property and, when the application exists, the
    // application font. The start-up caption is not in the list and gets neither.
    const std::pair<QWidget*, int> ids[] = {
        {m_pApply, kIdApply},           {m_pCancel, kIdCancel}, {m_pSingleFile, kIdSingleFile},
        {m_pMultipleFile, kIdMultipleFile}, {m_pBrowse, kIdBrowse}, {m_pLocation, kIdLocation},
        {m_pSuffix, kIdSuffix},
    };
    for (const auto& [control, id] : ids) {
        control->setProperty("controlId", id);
        if (TheApp())
            control->setFont(TheApp()->GetAppFont());
    }
    FrameRadio(m_pSingleFile);
    FrameRadio(m_pMultipleFile);
    // The caption is painted black on white, matching the framed radios beneath it.
    m_pStartUpCaption->setAutoFillBackground(true);
    QPalette captionPalette = m_pStartUpCaption->palette();
    captionPalette.setColor(QPalette::Window, Qt::white);
    captionPalette.setColor(QPalette::WindowText, Qt::black);
    m_pStartUpCaption->setPalette(captionPalette);

    // Clicks are sent as commands, so Apply, Cancel and Browse are handled in OnCmdMsg like any
    // other command id. The lambda copies the binding with id = id because a C++17 lambda cannot
    // capture a structured binding.
    const std::pair<QPushButton*, int> commands[] = {
        {m_pApply, kIdApply}, {m_pCancel, kIdCancel}, {m_pBrowse, kIdBrowse}};
    for (const auto& [button, id] : commands)
        connect(button, &QPushButton::clicked, this, [this, id = id] { SendCommand(id); });
}

void CSettingView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    // The layout works in the border's inner size; OnSize adds the inner origin back.
    OnSize(contentsRect().width(), contentsRect().height());
}

void CSettingView::OnSize(int cx, int cy)
{
    // Client coordinates start inside the page's border.
    const QPoint origin = contentsRect().topLeft();
    auto place = [origin](QWidget* control, int x, int y, int width, int height) {
        control->setGeometry(QRect(origin + QPoint(x, y), QSize(width, height)));
    };
    // Most positions are fixed, except that Cancel sits 20 pixels from the right edge with Apply
    // 20 pixels to its left, Browse sits 25 pixels from the right, and the location box grows with
    // the width. For example, with cx 800 the location box spans 250 to 705 and Browse spans 710
    // to 775.
    place(m_pCancel, cx - 135, cy - 62, 115, 42);
    place(m_pApply, cx - 270, cy - 62, 115, 42);
    place(m_pStartUpCaption, 250, 80, 200, 18);
    place(m_pSingleFile, 250, 105, 200, 25);
    place(m_pMultipleFile, 250, 140, 200, 25);
    place(m_pBrowse, cx - 90, 195, 65, 20);
    place(m_pLocation, 250, 195, cx - 345, 20);
    // This matches the location box's rectangle: a QRect built from two points is inclusive, hence
    // the -1s. With cx 800 it spans 250 to 704 by 195 to 214.
    m_rcLocation = QRect(QPoint(250, 195), QPoint(cx - 95 - 1, 215 - 1));
    place(m_pSuffix, 250, 245, 200, 20);
    // This is the suffix box's rectangle, spanning 250 to 449 by 245 to 264.
    m_rcSuffix = QRect(QPoint(250, 245), QPoint(450 - 1, 265 - 1));
}

std::vector<CWizardPage::SPageText> CSettingView::PageTexts() const
{
    // Each caption over its box, ending 2 pixels above it, a line tall and as
    // wide as the page's working area allows.
    const int right = ClientSize(this).width() - kPageMarginRight - 1;
    // For example, a 15-pixel line over the location box, whose top is 195, gives a caption from y
    // 178 to 192.
    const int line = QFontMetrics(TheApp() ? TheApp()->GetAppFont() : font()).height();
    std::vector<SPageText> texts;
    for (const auto& [area, caption] :
         {std::pair{m_rcLocation, kLocationCaption}, std::pair{m_rcSuffix, kSuffixCaption}})
        texts.push_back({QRect(QPoint(area.left(), area.top() - 2 - line), QPoint(right, area.top() - 3)), caption});
    return texts;
}

void CSettingView::OnUpdate(CWizardPage*)
{
    if (!isVisible())
        return;
    // The values are read from the stored settings each time, so edits left unapplied are thrown
    // away.
    const CRegManager settings;
    const bool multiple = settings.GetStartUpMode() == kStartUpMultiple;
    m_pMultipleFile->setChecked(multiple);
    m_pSingleFile->setChecked(!multiple);
    m_pLocation->setText(settings.GetRecLocation());
    m_pSuffix->setText(settings.GetSuffix());
}

bool CSettingView::OnCmdMsg(int id)
{
    switch (id) {
    case kIdApply:
        OnApply();
        return true;
    case kIdCancel:
        OnCancel();
        return true;
    case kIdBrowse:
        OnBrowse();
        return true;
    default:
        return false;
    }
}

bool CSettingView::IsAcceptableSuffix(const QString& text)
{
    // For example, "_fixed" passes, while "a/b" and "x..y" fail; an empty suffix and one with a
    // backslash both pass.
    return !text.contains(QLatin1Char('/')) && !text.contains(QChar(u'\0')) &&
           !text.contains(QStringLiteral(".."));
}

void CSettingView::OnApply()
{
    const QString suffix = m_pSuffix->text();
    // A rejected suffix stores nothing: the warning shows and focus returns to the suffix box.
    if (!IsAcceptableSuffix(suffix)) {
        ShowMessage(kBadSuffixMessage, MessageIcon::Warning);
        m_pSuffix->setFocus();
        return;
    }
    const CRegManager settings;
    // The old location is read before anything is stored, so that a change can be detected
    // afterwards.
    const QString location = settings.GetRecLocation();
    settings.SetStartUpMode(m_pSingleFile->isChecked() ? kStartUpSingle : kStartUpMultiple);
    settings.SetRecLocation(m_pLocation->text());
    settings.SetSuffix(suffix);
    // A new location is where the multiple-file mode saves from now on; an
    // Apply that leaves it alone keeps a folder chosen on that mode's page.
    CTQExcelDoc* doc = GetDocument();
    // The stored value is read back for the comparison, so it compares what the settings now hold
    // rather than the box's text.
    const bool newLocation = doc && settings.GetRecLocation() != location;
    if (newLocation)
        doc->TakeRecoveredFilesLocation();
    LeavePage();
    if (newLocation)
        doc->UpdateAllViews(nullptr);
}

// Cancel stores nothing. The controls keep their edits until the next OnUpdate while the page is
// visible.
void CSettingView::OnCancel() { LeavePage(); }

void CSettingView::LeavePage()
{
    if (CViewManger* manager = TheViewManager()) {
        manager->LeaveSettingsView();
        manager->SwitchView();
    }
}

void CSettingView::OnBrowse()
{
    QFileDialog dialog(this, kBrowseTitle);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled dialog, or one with no selection, leaves the location box as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString folder = dialog.selectedFiles().first();
    // The root keeps its only separator.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    m_pLocation->setText(folder);
}
