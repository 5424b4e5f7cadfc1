/*
 * Helpers for the application tests. They make one QApplication per process, reset every worker
 * flag, move the settings into a temporary folder, answer modal dialogs from a timer that fires
 * inside their event loop, and pump events until a condition holds. CAppTest's SetUp installs
 * these in order and TearDown removes them, and StartApp must come after SetUp.
 */
#include "AppTestSupport.h"

#include "CDlgProcesAlert.h"
#include "CRegManager.h"
#include "ParseState.h"
#include "ShellOpen.h"
#include "WorkerFlags.h"

#include <QStandardPaths>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>

QString RenderFolder()
{
    // A folder named in the environment is made if needed and kept. Otherwise one QTemporaryDir is
    // made for the process, and it removes itself at exit.
    const QString kept = qEnvironmentVariable("TQEXCEL_RENDER_DIR");
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
        return kept;
    }
    static const QTemporaryDir run(QDir::tempPath() + QStringLiteral("/tqexcel-render-XXXXXX"));
    return run.path();
}

void EnsureQtApp()
{
    // argc and argv are static because QApplication keeps references to them. The application
    // object is never deleted and lives until the process ends.
    static int argc = 1;
    static char name[] = "AppTests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

void ResetWorkerFlags()
{
    g_bParseRunning.store(0);
    g_bSkipParse.store(0);
    g_bPauseParse.Clear();
    g_bSaveRunning.store(0);
    g_bAbortSave.store(0);
    g_bPauseSave.Clear();
    g_bMFSRunning.store(0);
    g_bMFSStop.store(0);
    g_bMFSPause.Clear();
    g_bPreviewFilling.store(0);
    g_bStopPreviewFill.store(0);
    g_bClosePending.store(0);
}

QTimer* ActOnNextDialog(std::function<void(QDialog*)> act)
{
    // A modal dialog's exec blocks the test, so a timer polling every 10 ms runs inside the
    // dialog's own loop. The timer has no parent; it deletes itself after acting, or TearDown
    // deletes it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Polling goes on until a modal dialog exists and is visible.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped before act runs, so a second timeout cannot act twice on the same
        // or a following dialog.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
    return timer;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass processes events for up to 20 ms and then sleeps 5 ms. It gives false once more
    // than ms milliseconds have passed without done, which is 3000 by default.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void CAppTest::SetUp()
{
    EnsureQtApp();
    ASSERT_TRUE(m_configDir.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME at the test's own folder keeps this test's settings apart. The old
    // value is kept so TearDown can restore it.
    qputenv("XDG_CONFIG_HOME", m_configDir.path().toUtf8());
    ResetWorkerFlags();
    m_installSink = std::make_unique<CScopedMessageSink>(m_messages);
    // Opened paths are recorded instead of shown, and every open is reported as a success.
    SetShellOpenHandler([this](const QString& path) {
        m_opened.push_back(path);
        return true;
    });
}

void CAppTest::TearDown()
{
    // A QPointer whose timer has already deleted itself is null, and deleting null does nothing.
    // An actor that never fired is removed here so it cannot answer a later test's dialog.
    for (auto& actor : m_dialogActors)
        delete actor.data();
    ResetWorkerFlags();
    m_pApp.reset();
    SetShellOpenHandler({});
    m_installSink.reset();
    // qgetenv gives a null array for an unset variable, so an unset variable is unset again rather
    // than set empty.
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

void CAppTest::StoreStartUpMode(const QString& mode) { CRegManager().SetStartUpMode(mode); }

void CAppTest::StartApp()
{
    m_pApp = std::make_unique<CTQExcelApp>();
    // ASSERT_TRUE inside a helper returns only from the helper, and the calling test body still
    // runs.
    ASSERT_TRUE(m_pApp->InitInstance());
}

QWidget* CAppTest::ShownPage() const { return Frame()->GetPageStack()->currentWidget(); }

void CAppTest::AnswerNextDialog(EAnswer answer, std::function<void()> whileOpen)
{
    // The count goes up before anything else. Yes and No can only be clicked on the process alert;
    // for other dialogs those answers leave the dialog open.
    m_dialogActors.emplace_back(ActOnNextDialog([this, answer, whileOpen](QDialog* dialog) {
        ++m_nDialogsSeen;
        if (whileOpen)
            whileOpen();
        auto* alert = dynamic_cast<CDlgProcesAlert*>(dialog);
        switch (answer) {
        case EAnswer::YesButton:
            if (alert)
                alert->GetYesButton()->click();
            break;
        case EAnswer::NoButton:
            if (alert)
                alert->GetNoButton()->click();
            break;
        case EAnswer::EnterKey:
            QTest::keyClick(dialog, Qt::Key_Return);
            break;
        case EAnswer::EscapeKey:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case EAnswer::CloseBox:
            dialog->close();
            break;
        }
    }));
}

QString DefaultRecoveredLocation()
{
    // The result ends with a slash.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Recovered/");
}
