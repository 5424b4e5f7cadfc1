#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CExcelData;
class CMFSDataContainer;
class CMainFrame;
class CWizardPage;
class QWidget;

// The document: the data of both modes (the single-file source path and its
// CExcelData, replaced for every recovery; the multiple-file destination
// folder and container, kept once made), the file dialogs that fill them,
// and the files dropped on the file list. Pages hold plain pointers to what
// it owns.
class CTQExcelDoc {
public:
    // Shows a file-open dialog over owner (several files when multiple) and
    // answers the chosen paths, or none on Cancel.
    using FileChooser = std::function<QStringList(QWidget* owner, bool multiple)>;

    explicit CTQExcelDoc(CMainFrame* frame = nullptr);
    CTQExcelDoc(const CTQExcelDoc&) = delete;
    CTQExcelDoc& operator=(const CTQExcelDoc&) = delete;
    virtual ~CTQExcelDoc();

    bool OnNewDocument();
    void DeleteContents();
    QString GetTitle() const { return m_strTitle; }
    // Runs the command when the document handles it.
    bool OnCmdMsg(int id);

    void OnSelectFile();
    QString GetSourceFile() const { return m_strSourceFile; }
    void SetSourceFile(const QString& path) { m_strSourceFile = path; }
    CExcelData* GetExcelData() const { return m_pExcelData.get(); }
    // Replaces the single-file data for a new recovery of the source path.
    bool PrepareRepair();
    // Frees the single-file data once the preview no longer reads it.
    void DeleteExcelData();

    void AddFiles();
    // Adds paths to the multiple-file list; answers whether any was dropped.
    bool AddDroppedFiles(const QStringList& paths);
    void CreateMFSContainer();
    void DeleteMFSContainer();

    void AddView(CWizardPage* page);
    void UpdateAllViews(CWizardPage* sender);

    void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The multiple-file destination folder becomes the stored "Recovered
    // files save location" (the default location when none is stored).
    void TakeRecoveredFilesLocation();

    // Read and written directly by the multiple-file pages and the run.
    QString m_strDestFolder;
    CMFSDataContainer* m_pMFSContainer = nullptr;

private:
    void AddToList(const QStringList& paths);

    CMainFrame* m_pFrame;
    QString m_strTitle;
    QString m_strSourceFile;
    std::unique_ptr<CExcelData> m_pExcelData;
    std::vector<QPointer<CWizardPage>> m_views;
    FileChooser m_fileChooser;
};
