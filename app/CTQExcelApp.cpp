#include "CTQExcelApp.h"

#include "CAboutDlg.h"
#include "CGuiMessageSink.h"
#include "CMainFrame.h"
#include "CRegManager.h"
#include "CViewManger.h"
#include "ResourceStrings.h"
#include "Sinks.h"
#include "Text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

CTQExcelApp* g_pTheApp = nullptr;

// The fonts are specified by a cell height of 14 pixels; the em of such a
// font is about 12 pixels.
constexpr int kFontPixelSize = 12;

QFont MakeFont(const QString& face)
{
    QFont font(face);
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Arial, or its metric twin; else the font system's stand-in, narrowed, so
// that the confirmation's fixed-size labels keep their texts inside.
QFont ConfirmationFont()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")})
        if (installed.contains(face, Qt::CaseInsensitive))
            return MakeFont(face);
    QFont font = MakeFont(QStringLiteral("Arial"));
    font.setStretch(QFont::Condensed);
    return font;
}

} // namespace

CTQExcelApp* TheApp() { return g_pTheApp; }

CViewManger* TheViewManager() { return g_pTheApp ? g_pTheApp->GetViewManager() : nullptr; }

CTQExcelApp::CTQExcelApp()
    : m_pViewManager(new CViewManger),
      m_fontApp(MakeFont(QStringLiteral("Verdana"))),
      m_fontConfirmation(ConfirmationFont()),
      m_strAppDirectory(QDir::currentPath() + QLatin1Char('/'))
{
    g_pTheApp = this;
}

CTQExcelApp::~CTQExcelApp()
{
    // The pages are children of the frame and go with it; the view manager
    // only points at them.
    m_pMainFrame.reset();
    delete m_pViewManager;
    if (g_pTheApp == this)
        g_pTheApp = nullptr;
}

bool CTQExcelApp::InitInstance(const QStringList& arguments)
{
    // One look on every desktop, so that the themes' palettes are honoured.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);

    // A file named on the command line is opened and read by nothing: the
    // document keeps no file contents. One that cannot be opened ends start-up.
    if (!arguments.isEmpty()) {
        QFile file(arguments.first());
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessage(FromUtf8(res::kFailedToOpenDocument), MessageIcon::Warning);
            return false;
        }
    }

    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->LoadFrame())
        return false;
    m_pMainFrame->show();

    m_pViewManager->CreateViews(m_pMainFrame.get());
    if (CRegManager().GetStartUpMode() == QStringLiteral("M")) {
        m_pMainFrame->OnMultipleFileSelectionMode();
        m_pViewManager->SetMultiSelectFileView();
    }
    m_pViewManager->SwitchView();
    return true;
}

void CTQExcelApp::EndOnSignal()
{
    CGuiMessageSink::EndPresenting();
    SetMessageSink(nullptr);
    if (m_pMainFrame)
        m_pMainFrame->RequestEndOfJobs();
    QCoreApplication::exit(0);
}

void CTQExcelApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainFrame.get());
    dialog.DoModal();
}
