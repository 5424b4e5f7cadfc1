/*
 * The main window: it builds the page stack, menus, toolbar, accelerators and status panes from
 * resource tables, then routes every command. A command goes to the current wizard page, then the
 * document, then the kFrameCommands table, then the application commands. A 250 ms timer and each
 * menu's aboutToShow refresh the enabled and checked state of every registered action and the
 * file-name pane. Mode switches, settings and closing while a worker runs first ask that job's
 * page. A Yes then only sets pages or g_bClosePending, and the job's poll step finishes the
 * change. Destruction tells every worker to stop before the pages and document go.
 */
#include "CMainFrame.h"

#include "CCustomizeDlg.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CSFSSaveOptionView.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CTQExcelView.h"
#include "CViewManger.h"
#include "CDlgProcesAlert.h"
#include "ParseState.h"
#include "ResourceArt.h"
#include "ResourceIds.h"
#include "ResourceMenus.h"
#include "ResourceStrings.h"
#include "ResourceText.h"
#include "ShellOpen.h"
#include "Sinks.h"
#include "ThemePalette.h"
#include "WorkerFlags.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Set when the close has to wait for a worker or for the preview fill to end. It is atomic so it
// can be read outside the UI thread.
std::atomic<uint8_t> g_bClosePending{0};

namespace {

using Handler = void (CMainFrame::*)();

// OnFrameCommand scans these entries in order. Several ids may share one handler, as Preview and
// the View-file link do.
struct SFrameCommand {
    int id;
    Handler handler;
};

// The frame's command map. Every help request opens the same file.
constexpr SFrameCommand kFrameCommands[] = {
    {res::kCmdRecovery, &CMainFrame::OnRecovery},
    {res::kCmdMultiFile, &CMainFrame::OnMultiFile},
    {res::kCmdOptions, &CMainFrame::OnOptions},
    {res::kCmdSaveFile, &CMainFrame::OnSaveFile},
    {res::kCmdPreview, &CMainFrame::OnPreview},
    {res::kIdLinkSelectFile, &CMainFrame::OnBackToSelectFile},
    {res::kIdLinkViewFile, &CMainFrame::OnPreview},
    {res::kIdLinkSaveFile, &CMainFrame::OnSaveRecoveredData},
    {res::kCmdNext, &CMainFrame::OnNext},
    {res::kCmdBack, &CMainFrame::OnBack},
    {res::kCmdThemeOfficeXP, &CMainFrame::OnThemeOfficeXP},
    {res::kCmdThemeOffice2000, &CMainFrame::OnThemeOffice2000},
    {res::kCmdThemeOffice2003Luna, &CMainFrame::OnThemeOffice2003Luna},
    {res::kCmdThemeOffice2003, &CMainFrame::OnThemeOffice2003},
    {res::kCmdThemeWindowsXP, &CMainFrame::OnThemeWindowsXP},
    {res::kCmdMenuHelp, &CMainFrame::OnMenuHelp},
    {res::kCmdDefaultHelp, &CMainFrame::OnMenuHelp},
    {res::kCmdHelpFinder, &CMainFrame::OnMenuHelp},
    {res::kCmdContextHelp, &CMainFrame::OnMenuHelp},
    {res::kCmdCustomize, &CMainFrame::OnCustomize},
};

// The application's and the framework's commands that act here.
constexpr int kApplicationCommands[] = {
    res::kCmdAppAbout, res::kCmdAppExit, res::kCmdFileNew, res::kCmdEditCopy,
    res::kCmdEditCut,  res::kCmdEditPaste, res::kCmdEditUndo,
};

// Commands whose menu items and buttons carry a mark.
constexpr int kMarkedCommands[] = {
    res::kCmdRecovery,           res::kCmdMultiFile,       res::kCmdThemeOfficeXP,
    res::kCmdThemeOffice2000,    res::kCmdThemeOffice2003Luna, res::kCmdThemeOffice2003,
    res::kCmdThemeWindowsXP,
};

// Pages on which Save file acts.
constexpr bool kSaveFilePages[CViewManger::kPageCount] = {
    true, false, false, true, true, false, true, true, true, false, true, false};

// The command UI follows changes to the worker flags within this period even without any user
// input.
constexpr int kIdlePeriodMs = 250;
// The smallest page every wizard page lays out whole in: the window cannot
// be made smaller than that page and its bars.
constexpr QSize kSmallestPage{720, 420};
// Fixed widths for the two status panes made in BuildStatusBar.
constexpr int kMessagePaneWidth = 300;
constexpr int kFileNamePaneWidth = 700;

} // namespace

// The document is made first and owned by a unique_ptr, so it outlives m_pPageStack, which the
// destructor deletes by hand.
CMainFrame::CMainFrame() : m_pDocument(std::make_unique<CTQExcelDoc>(this)) {}

CMainFrame::~CMainFrame()
{
    // The workers read the document's data, and the document would go
    // before the pages that start and wait for them: every job is told to
    // stop, the run and the fill end, then the pages go (waiting for the
    // parse and the save they started), and only then the document.
    RequestEndOfJobs();
    // The run and the preview are ended while their pages still exist, before the page stack is
    // deleted.
    if (CViewManger* manager = TheViewManager()) {
        if (CMFSRepairSaveProgressView* page = manager->GetMultiSaveProgressView())
            page->EndRun();
        if (CSFSPreViewData* preview = manager->GetPreviewView())
            preview->ClosePreview();
    }
    // Deleted here, ahead of member destruction, so the pages go before m_pDocument. Nulling it
    // makes CurrentPage answer null from then on.
    delete m_pPageStack;
    m_pPageStack = nullptr;
}

void CMainFrame::RequestEndOfJobs()
{
    // Each job gets its stop, skip or abort flag set and its pause cleared; the multiple-file run
    // also gets its skip-file flag.
    g_bMFSStop.store(1);
    g_bMFSSkipFile.store(1);
    g_bMFSPause.Clear();
    g_bSkipParse.store(1);
    g_bPauseParse.Clear();
    g_bAbortSave.store(1);
    g_bPauseSave.Clear();
    g_bStopPreviewFill.store(1);
}

bool CMainFrame::LoadFrame()
{
    // The minimum size on the stack, rather than on the window, is what lets the bars add to the
    // window's smallest size.
    m_pPageStack = new QStackedWidget(this);
    m_pPageStack->setMinimumSize(kSmallestPage);
    m_pInitialView = new CTQExcelView(m_pPageStack);
    m_pPageStack->addWidget(m_pInitialView);
    setCentralWidget(m_pPageStack);

    BuildStatusBar();
    m_strMultiFileStatus.clear();
    // The menus and the toolbar are built before ApplyTheme, which paints them and the QMenus it
    // finds under the menu bar.
    BuildMenuBar();
    BuildToolBar();
    BuildAccelerators();
    ApplyTheme();
    setWindowTitle(FromResource(res::LoadString(res::kStrAppTitle)));
    resize(1024, 768);

    // The periodic refresh catches state changes that arrive with no user action, such as a worker
    // ending.
    m_pIdleTimer = new QTimer(this);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_pIdleTimer->start(kIdlePeriodMs);

    // A new document is made, then the UI is refreshed once, so the actions show the right state
    // before the first timer tick.
    m_pDocument->OnNewDocument();
    UpdateCommandUI();
    return true;
}

// Every menu and toolbar action is made here. The id goes into data(), which IsOnToolBar and
// PlaceOnToolBar match on. The status tip and icon come from resource tables. The action is
// checkable if its id is in kMarkedCommands. It is registered in m_commandActions so
// UpdateCommandUI refreshes it. One id can have several actions, one in a menu and one on the
// toolbar.
QAction* CMainFrame::MakeCommandAction(int id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    const std::string_view prompt = res::PromptOf(id);
    if (!prompt.empty())
        action->setStatusTip(FromResource(prompt));
    // The loop does not stop at a match, so if the icon table lists an id twice the last icon
    // wins.
    for (const auto& icon : res::kCommandIcons)
        if (icon.command == id)
            action->setIcon(res::LoadIcon(icon.icon));
    // The OR keeps the action checkable once any entry has matched.
    for (int checkable : kMarkedCommands)
        action->setCheckable(action->isCheckable() || checkable == id);
    // The UI is refreshed right after the command, so the enabled and checked states change
    // without waiting for the timer.
    connect(action, &QAction::triggered, this, [this, id] {
        OnCommand(id);
        UpdateCommandUI();
    });
    m_commandActions.emplace_back(id, action);
    return action;
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setProperty("controlId", res::kIdStatusBar);
    // Pane 0 holds messages. Pane 1 holds the file name and is a permanent widget, so Qt keeps it
    // at the right and temporary status messages do not cover it.
    m_pStatusPanes[0] = new QLabel(FromResource(res::LoadString(res::kStrIdleMessage)), bar);
    m_pStatusPanes[0]->setFixedWidth(kMessagePaneWidth);
    m_pStatusPanes[0]->setProperty("controlId", 0);
    m_pStatusPanes[1] = new QLabel(bar);
    m_pStatusPanes[1]->setFixedWidth(kFileNamePaneWidth);
    m_pStatusPanes[1]->setProperty("controlId", res::kIdPaneFileName);
    m_pStatusPanes[1]->setToolTip(FromResource(res::LoadString(res::kIdPaneFileName)));
    bar->addWidget(m_pStatusPanes[0]);
    bar->addPermanentWidget(m_pStatusPanes[1]);
}

void CMainFrame::BuildMenuBar()
{
    QMenuBar* bar = menuBar();
    bar->setWindowTitle(QStringLiteral("Menu Bar"));
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    // kMainMenu is flat. Depth 0 opens a top menu, depth 1 goes into that menu, and deeper entries
    // go into the last popup. A null text makes a separator and kPopup opens a submenu. Entries
    // with no menu to go into are skipped.
    for (const auto& entry : res::kMainMenu) {
        const QString text = entry.text ? QString::fromUtf8(entry.text) : QString();
        if (entry.depth == 0) {
            top = bar->addMenu(text);
            // States are refreshed as each menu opens, so it never shows a state up to one timer
            // period old.
            connect(top, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
            continue;
        }
        QMenu* menu = entry.depth == 1 ? top : sub;
        if (!menu)
            continue;
        if (!entry.text)
            menu->addSeparator();
        else if (entry.id == res::kPopup)
            sub = menu->addMenu(text);
        else
            menu->addAction(MakeCommandAction(entry.id, text));
    }
}

void CMainFrame::BuildToolBar()
{
    m_pToolBar = addToolBar(QStringLiteral("Standard"));
    m_pToolBar->setObjectName(QStringLiteral("Standard"));
    m_pToolBar->setIconSize(QSize(res::kIconSize, res::kIconSize));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int id : res::kToolBar) {
        // A 0 in kToolBar marks a separator. Toolbar actions take their caption from the tooltip
        // text.
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = MakeCommandAction(id, FromResource(res::TooltipOf(id)));
        action->setToolTip(FromResource(res::TooltipOf(id)));
        m_pToolBar->addAction(action);
    }
    // The single-file button shows its caption beside its icon.
    for (const auto& [id, action] : m_commandActions)
        if (id == res::kCmdRecovery)
            if (auto* button = qobject_cast<QToolButton*>(m_pToolBar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CMainFrame::BuildAccelerators()
{
    // Accelerator actions are not put in m_commandActions, so UpdateCommandUI never disables them.
    // Their command goes through OnCommand like any other, and WindowShortcut makes them fire
    // wherever focus sits in the window.
    for (const auto& accelerator : res::kAccelerators) {
        auto* action = new QAction(this);
        const int id = accelerator.command;
        action->setData(id);
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.keys),
                                         QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id] {
            // F1 has no command of its own; its help request still reaches
            // the frame.
            if (!OnCommand(id) && id == res::kCmdHelp)
                OnMenuHelp();
        });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

QLabel* CMainFrame::GetStatusPane(int index) const
{
    // Only indexes 0 and 1 exist; any other index gives null.
    return index == 0 || index == 1 ? m_pStatusPanes[static_cast<size_t>(index)] : nullptr;
}

uint8_t CMainFrame::GetToolbarState(int index) const
{
    // There are three step states. Reads out of range give 0 and writes out of range are dropped.
    return index >= 0 && index < 3 ? m_bStepStates[static_cast<size_t>(index)] : 0;
}

void CMainFrame::SetToolbarState(int index, uint8_t state)
{
    if (index >= 0 && index < 3)
        m_bStepStates[static_cast<size_t>(index)] = state;
}

void CMainFrame::SetMultiFileStatusText(const QString& text)
{
    // Written under m_statusMutex, the same lock OnUpdateFileNameUnderProcess reads under. The
    // single-file text has no lock.
    std::lock_guard lock(m_statusMutex);
    m_strMultiFileStatus = text;
}

void CMainFrame::SetSingleFileStatusText(const QString& text) { m_strSingleFileStatus = text; }

int CMainFrame::CurrentIndex() const
{
    CViewManger* manager = TheViewManager();
    // Answers page 0 when there is no view manager.
    return manager ? manager->GetCurrentIndex() : 0;
}

CWizardPage* CMainFrame::CurrentPage() const
{
    // A current widget that is not a CWizardPage gives null, so its commands go straight to the
    // frame.
    return m_pPageStack ? dynamic_cast<CWizardPage*>(m_pPageStack->currentWidget()) : nullptr;
}

void CMainFrame::OnRecovery()
{
    CViewManger* manager = TheViewManager();
    // Does nothing if already in single-file mode. A running multiple-file run has to be skipped
    // first, and a Yes only sets the mode and the page.
    if (m_bSingleFileMode || !manager)
        return;
    if (g_bMFSRunning.load()) {
        // The run's poll step shows the page once the run has ended.
        if (manager->GetMultiSaveProgressView()->OnSkipAll() == CDlgProcesAlert::kYes) {
            m_bSingleFileMode = 1;
            manager->SetSelectFileView();
        }
        return;
    }
    m_bSingleFileMode = 1;
    manager->SetSelectFileView();
    manager->SwitchView();
}

void CMainFrame::OnMultiFile()
{
    CViewManger* manager = TheViewManager();
    if (!m_bSingleFileMode || !manager)
        return;
    // The answer stays 0 when no job runs, which falls through to an immediate switch. A No leaves
    // the mode as it is.
    int answer = 0;
    if (g_bParseRunning.load())
        answer = manager->GetRepairProgressView()->OnStopRepairing();
    else if (g_bSaveRunning.load())
        answer = manager->GetSaveOptionView()->StopSaving();
    if (answer != 0) {
        // The job's poll step switches once its worker has ended.
        if (answer == CDlgProcesAlert::kYes) {
            m_bSingleFileMode = 0;
            manager->SetMultiSelectFileView();
        }
        return;
    }
    m_bSingleFileMode = 0;
    manager->SetMultiSelectFileView();
    manager->SwitchView();
}

void CMainFrame::OnOptions()
{
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    // While a job runs, a Yes only sets the pages; the job's poll step shows
    // the settings page once its worker has ended.
    auto enterLater = [manager](int answer, int returnPage) {
        if (answer != CDlgProcesAlert::kYes)
            return;
        if (returnPage == 0)
            manager->SetSelectFileView();
        else if (returnPage == 4)
            manager->SetSaveOptionView();
        else
            manager->SetMultiSelectFileView();
        manager->EnterSettingsView();
    };
    // Only one job is asked about, checked in this order: run, parse, save.
    if (g_bMFSRunning.load()) {
        enterLater(manager->GetMultiSaveProgressView()->OnSkipAll(), 7);
        return;
    }
    if (g_bParseRunning.load()) {
        enterLater(manager->GetRepairProgressView()->OnStopRepairing(), 0);
        return;
    }
    if (g_bSaveRunning.load()) {
        enterLater(manager->GetSaveOptionView()->StopSaving(), 4);
        return;
    }
    manager->EnterSettingsView();
    manager->SwitchView();
    m_pDocument->UpdateAllViews(nullptr);
}

void CMainFrame::OnSaveFile()
{
    CViewManger* manager = TheViewManager();
    const int current = CurrentIndex();
    // The page must be marked in kSaveFilePages. Page 10 passes that check, but in multiple-file
    // mode only pages 7 and 8 act, and single-file mode needs the preview step to be set.
    if (!manager || current < 0 || current >= CViewManger::kPageCount || !kSaveFilePages[current])
        return;
    if (!m_bSingleFileMode) {
        if (current == CMFSSelectFileView::kIndex)
            manager->GetMultiSelectFileView()->OnRepairAndSave();
        else if (current == CMFSSaveOptionView::kIndex)
            manager->GetMultiSaveOptionView()->OnSave();
        return;
    }
    if (GetToolbarState(kStepPreview))
        OnSaveRecoveredData();
}

void CMainFrame::OnSaveRecoveredData()
{
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    // On the single-file save-option page the save runs at once; from any other page this only
    // navigates there.
    if (manager->GetCurrentIndex() == CSFSSaveOptionView::kIndex) {
        manager->GetSaveOptionView()->OnSave();
        return;
    }
    manager->SetSaveOptionView();
    manager->SwitchView();
}

void CMainFrame::OnPreview()
{
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    manager->SetPreviewView();
    manager->SwitchView();
    // The sheet is shown after the switch, once the preview is the current page.
    manager->GetPreviewView()->ShowSelectedSheet();
}

void CMainFrame::OnBackToSelectFile()
{
    if (CViewManger* manager = TheViewManager()) {
        manager->SetSelectFileView();
        manager->SwitchView();
    }
}

void CMainFrame::OnNext()
{
    if (CViewManger* manager = TheViewManager()) {
        manager->NextView();
        manager->SwitchView();
    }
}

void CMainFrame::OnBack()
{
    if (CViewManger* manager = TheViewManager()) {
        manager->PreviousView();
        manager->SwitchView();
    }
}

void CMainFrame::SetTheme(int theme, bool lunaColors)
{
    // ApplyTheme reads only m_bLunaColors. The Office 2003 handlers also set m_bLuna afterwards,
    // which IsCommandChecked uses to tell the two variants apart.
    m_bLunaColors = lunaColors;
    m_nTheme = theme;
    ApplyTheme();
}

void CMainFrame::OnThemeOffice2000() { SetTheme(kThemeOffice2000, true); }

void CMainFrame::OnThemeOfficeXP() { SetTheme(kThemeOfficeXP, true); }

void CMainFrame::OnThemeOffice2003Luna()
{
    SetTheme(kThemeOffice2003, true);
    m_bLuna = 1;
}

void CMainFrame::OnThemeOffice2003()
{
    SetTheme(kThemeOffice2003, false);
    m_bLuna = 0;
}

void CMainFrame::OnThemeWindowsXP() { SetTheme(kThemeWindowsXP, true); }

void CMainFrame::ApplyTheme()
{
    // The palette goes on the menu bar, status bar, toolbar and every QMenu under the menu bar.
    // Auto-fill makes each of them paint the palette's background.
    const QPalette palette = ThemePalette(m_nTheme, m_bLunaColors, QApplication::palette());
    std::vector<QWidget*> bars = {menuBar(), statusBar()};
    if (m_pToolBar)
        bars.push_back(m_pToolBar);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        bars.push_back(menu);
    for (QWidget* bar : bars) {
        bar->setAutoFillBackground(true);
        bar->setPalette(palette);
        bar->update();
    }
}

QString CMainFrame::HelpFilePath() const
{
    // The help file is looked for beside the executable.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           FromResource(res::kHelpFileName);
}

void CMainFrame::OnMenuHelp()
{
    // No help file ships with the program: a request for it says so instead
    // of doing nothing.
    const QString path = HelpFilePath();
    // Both messages begin with the full path, so the user sees where the file was looked for.
    const std::u16string file = u"The help file " + path.toStdU16String();
    if (!QFileInfo(path).isFile())
        ShowMessage(file + u" does not exist.", MessageIcon::Information);
    else if (!ShellOpen(path))
        ShowMessage(file + u" could not be opened.", MessageIcon::Warning);
}

void CMainFrame::OnCustomize()
{
    CCustomizeDlg dialog(*this);
    dialog.exec();
}

bool CMainFrame::IsOnToolBar(int id) const
{
    // Matches on the id in data(), so actions added by PlaceOnToolBar count too.
    for (QAction* action : m_pToolBar->actions())
        if (action->data().toInt() == id)
            return true;
    return false;
}

void CMainFrame::PlaceOnToolBar(int id, const QString& text, bool place)
{
    // Does nothing when the toolbar already matches the request. Adding makes a new registered
    // action and refreshes its state at once. Removing drops every toolbar action with the id and
    // unregisters it so the refresh stops touching it; menu actions with the same id stay.
    if (place == IsOnToolBar(id))
        return;
    if (place) {
        m_pToolBar->addAction(MakeCommandAction(id, text));
        UpdateCommandUI();
        return;
    }
    for (QAction* action : m_pToolBar->actions()) {
        if (action->data().toInt() != id)
            continue;
        m_pToolBar->removeAction(action);
        std::erase_if(m_commandActions, [action](const auto& entry) { return entry.second == action; });
        // deleteLater leaves the deletion to the event loop.
        action->deleteLater();
    }
}

QMenu* CMainFrame::createPopupMenu()
{
    // Qt's menu of bar toggles gets a Customize entry, routed through OnCommand so the current
    // page sees it first.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    QAction* customize = menu->addAction(FromResource(res::TooltipOf(res::kCmdCustomize)));
    connect(customize, &QAction::triggered, this, [this] { OnCommand(res::kCmdCustomize); });
    return menu;
}

bool CMainFrame::OnClose()
{
    CViewManger* manager = TheViewManager();
    // Without a view manager or its first view nothing has been set up, so the window closes at
    // once.
    if (!manager || !manager->GetView(0))
        return true;
    // The question of a running job. Whether the job still runs is read when
    // the answer is given, while its worker is still held: a Yes then leaves
    // the close to the job's poll step once the worker has ended. A job that
    // ended by itself while the question was open has had its last poll, so
    // a Yes closes now, and no flag is left behind for a later job to close
    // the window by surprise.
    int answer = 0;
    bool jobRuns = false;
    // The callback runs when the answer is given, so jobRuns holds the job's state at that moment.
    if (g_bMFSRunning.load())
        answer = manager->GetMultiSaveProgressView()->OnSkipAll([&jobRuns] { jobRuns = g_bMFSRunning.load() != 0; });
    else if (g_bParseRunning.load())
        answer = manager->GetRepairProgressView()->OnStopRepairing(
            [&jobRuns] { jobRuns = g_bParseRunning.load() != 0; });
    else if (g_bSaveRunning.load())
        answer = manager->GetSaveOptionView()->StopSaving([&jobRuns] { jobRuns = g_bSaveRunning.load() != 0; });
    // Only No keeps the window open outright. A Yes, or 0 when no job was asked about, goes on.
    if (answer == CDlgProcesAlert::kNo)
        return false;
    if (jobRuns) {
        g_bClosePending.store(1);
        return false;
    }
    // A preview fill also delays the close: the flag is set, the fill thread is told to stop and
    // the wait timer is started.
    if (g_bPreviewFilling.load() == 1) {
        g_bClosePending.store(1);
        manager->GetPreviewView()->StopPreviewThread();
        manager->GetPreviewView()->StartWaitTimer();
        return false;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Accepting the event lets Qt close the window; ignoring it keeps the window open.
    if (OnClose())
        event->accept();
    else
        event->ignore();
}

bool CMainFrame::OnCommand(int id)
{
    // The page goes first so it can take a frame command. On page 8, Back runs
    // CMFSSaveOptionView::OnBack and never reaches CMainFrame::OnBack.
    if (CWizardPage* page = CurrentPage(); page && page->OnCmdMsg(id))
        return true;
    return OnFrameCommand(id);
}

bool CMainFrame::OnFrameCommand(int id)
{
    // The document gets the command before the frame's own table.
    if (m_pDocument->OnCmdMsg(id))
        return true;
    for (const auto& command : kFrameCommands) {
        if (command.id == id) {
            (this->*command.handler)();
            return true;
        }
    }
    return RunApplicationCommand(id);
}

bool CMainFrame::RunApplicationCommand(int id)
{
    // Edit commands act only on a focused QLineEdit. With focus on a list, Copy answers false.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    switch (id) {
    case res::kCmdAppAbout:
        if (TheApp())
            TheApp()->OnAppAbout();
        return true;
    case res::kCmdAppExit:
        // close() goes through closeEvent and OnClose, so Exit also asks about a running job.
        close();
        return true;
    case res::kCmdFileNew:
        m_pDocument->OnNewDocument();
        return true;
    case res::kCmdEditCopy:
    case res::kCmdEditCut:
    case res::kCmdEditPaste:
    case res::kCmdEditUndo:
        if (!edit)
            return false;
        if (id == res::kCmdEditCopy)
            edit->copy();
        else if (id == res::kCmdEditCut)
            edit->cut();
        else if (id == res::kCmdEditPaste)
            edit->paste();
        else
            edit->undo();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::HasHandler(int id) const
{
    // Counted as handled although it is in no table: a page answers it, as the file list page
    // does.
    if (id == res::kCmdSelectFileToRepair)
        return true;
    for (const auto& command : kFrameCommands)
        if (command.id == id)
            return true;
    for (int command : kApplicationCommands)
        if (command == id)
            return true;
    return false;
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    bool enabled = false;
    // The page decides first: on page 7, Select, Repair and Tools Save are enabled there. Next
    // come Preview and Save file, and then any id the frame can run.
    if (CWizardPage* page = CurrentPage(); page && page->OnUpdateCmdUI(id, enabled))
        return enabled;
    // A save reads the recovered data the preview would show and the formula
    // bar would render: the preview waits for the save.
    if (id == res::kCmdPreview)
        return GetToolbarState(kStepPreview) && CurrentIndex() != CSFSPreViewData::kIndex && !g_bSaveRunning.load();
    if (id == res::kCmdSaveFile)
        return CanSaveFile();
    return HasHandler(id);
}

bool CMainFrame::CanSaveFile() const
{
    const int current = CurrentIndex();
    if (current < 0 || current >= CViewManger::kPageCount || !kSaveFilePages[current])
        return false;
    // The pages that act on it in multiple-file mode; in single-file mode
    // only something recovered can be saved.
    if (!m_bSingleFileMode)
        return current == CMFSSelectFileView::kIndex || current == CMFSSaveOptionView::kIndex;
    // In single-file mode only something recovered can be saved, which the preview step state
    // marks.
    return GetToolbarState(kStepPreview) != 0;
}

bool CMainFrame::IsCommandChecked(int id) const
{
    switch (id) {
    case res::kCmdRecovery:
        return m_bSingleFileMode != 0;
    case res::kCmdMultiFile:
        return m_bSingleFileMode == 0;
    case res::kCmdThemeOffice2000:
        return m_nTheme == kThemeOffice2000;
    case res::kCmdThemeOfficeXP:
        return m_nTheme == kThemeOfficeXP;
    case res::kCmdThemeOffice2003Luna:
        // Both Office 2003 commands share kThemeOffice2003; m_bLuna picks which one is checked.
        return m_nTheme == kThemeOffice2003 && m_bLuna == 1;
    case res::kCmdThemeOffice2003:
        return m_nTheme == kThemeOffice2003 && m_bLuna == 0;
    case res::kCmdThemeWindowsXP:
        return m_nTheme == kThemeWindowsXP;
    default:
        return false;
    }
}

void CMainFrame::UpdateCommandUI()
{
    // Runs on each timer tick and when a menu opens. Only checkable actions get a check state.
    for (const auto& [id, action] : m_commandActions) {
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
    OnUpdateFileNameUnderProcess();
}

void CMainFrame::OnUpdateFileNameUnderProcess()
{
    QString text;
    // In multiple-file mode the run's status is shown, read under the lock. In single-file mode
    // the text is shown on every page but page 0, where the pane is emptied.
    if (!m_bSingleFileMode) {
        std::lock_guard lock(m_statusMutex);
        text = m_strMultiFileStatus;
    } else if (CurrentIndex() != 0) {
        text = m_strSingleFileStatus;
    }
    // The text is set only when it has changed, so the timer's ticks do not repaint the pane
    // needlessly.
    if (m_pStatusPanes[1] && m_pStatusPanes[1]->text() != text)
        m_pStatusPanes[1]->setText(text);
}

std::vector<QAction*> CMainFrame::ActionsFor(int id) const
{
    std::vector<QAction*> actions;
    // Answers every action registered for the id, in creation order; a menu item and a toolbar
    // button can share one id.
    for (const auto& [command, action] : m_commandActions)
        if (command == id)
            actions.push_back(action);
    return actions;
}
