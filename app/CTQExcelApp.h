#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class CViewManger;

// The program's one application object: the fonts the pages and controls
// draw with, the view manager of the wizard pages, the application
// directory, and the start-up sequence. Made once, after the Qt
// application object; TheApp() reaches it.
class CTQExcelApp {
public:
    CTQExcelApp();
    CTQExcelApp(const CTQExcelApp&) = delete;
    CTQExcelApp& operator=(const CTQExcelApp&) = delete;
    virtual ~CTQExcelApp();

    // Creates the main window and the pages, reads the start-up mode and
    // shows the first page. False when a file named in arguments cannot be
    // opened; the program then ends.
    bool InitInstance(const QStringList& arguments = {});

    // The working directory at start-up, with a trailing separator.
    QString GetAppDirectory() const { return m_strAppDirectory; }

    void OnAppAbout();
    // SIGTERM, SIGINT or SIGHUP arrived (CEndOnSignal): every job is told to
    // stop and the event loops end; the workers are waited for and the data
    // freed as the application object goes. No one is there to answer a
    // message box: messages go to stderr from here on.
    void EndOnSignal();

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CViewManger* GetViewManager() const { return m_pViewManager; }
    const QFont& GetAppFont() const { return m_fontApp; }
    const QFont& GetConfirmationFont() const { return m_fontConfirmation; }

private:
    CViewManger* m_pViewManager;
    QFont m_fontApp;
    QFont m_fontConfirmation;
    QString m_strAppDirectory;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

// The application object, or null before it is made and after it is gone.
CTQExcelApp* TheApp();
// The application's view manager, or null while there is no application.
CViewManger* TheViewManager();
