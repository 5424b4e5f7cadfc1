#pragma once

#include "CMainFrame.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "CWizardPage.h"
#include "Sinks.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Makes the process's Qt application on first use (offscreen in the tests).
void EnsureQtApp();

// Sets every worker flag the frame and the job pages read back to idle.
void ResetWorkerFlags();

// Acts on the next modal dialog once it is open (from inside its loop).
QTimer* ActOnNextDialog(std::function<void(QDialog*)> act);

// How a test answers the confirmation dialog.
enum class EAnswer { YesButton, NoButton, EnterKey, EscapeKey, CloseBox };

// Where this run's renders go: the folder $TQEXCEL_RENDER_DIR names, to keep
// them, or else a folder of the run's own, removed when the run ends.
QString RenderFolder();

// The recovered-files location when none is stored: "Recovered" in the
// user's documents folder, with its separator.
QString DefaultRecoveredLocation();

// Process events for up to ms milliseconds or until done answers true.
bool WaitFor(const std::function<bool()>& done, int ms = 3000);

// A settings folder of its own, the recording message sink, idle workers.
class CAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a stored start-up mode before the application starts.
    void StoreStartUpMode(const QString& mode);
    // Makes and starts the application object.
    void StartApp();

    CMainFrame* Frame() const { return m_pApp->GetMainFrame(); }
    CViewManger* Views() const { return m_pApp->GetViewManager(); }
    CTQExcelDoc* Doc() const { return Frame()->GetActiveDocument(); }
    // Answers the next modal dialog as a user would; counts the dialogs seen.
    // whileOpen, when given, runs first, while the dialog is still open.
    void AnswerNextDialog(EAnswer answer, std::function<void()> whileOpen = {});
    int m_nDialogsSeen = 0;

    // The page the frame shows now.
    QWidget* ShownPage() const;

    QTemporaryDir m_configDir;
    QByteArray m_oldConfigHome;
    CRecordingMessageSink m_messages;
    std::unique_ptr<CScopedMessageSink> m_installSink;
    std::unique_ptr<CTQExcelApp> m_pApp;
    std::vector<QPointer<QTimer>> m_dialogActors;
    std::vector<QString> m_opened;
};

// A started application.
class CStartedAppTest : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        StartApp();
    }
};
