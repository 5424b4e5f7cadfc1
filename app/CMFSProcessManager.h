#pragma once

#include <QString>

#include <functional>

class CExcelData;
class CMFSDataContainer;
class CMFSRepairSaveProgressView;

// The multiple-file run, on its worker: each file of the list is parsed and,
// when the parse succeeded, saved under a destination name of its own; each
// file's destination and status go to the progress page. The worker never
// touches a widget: the page's calls hand every change to the GUI thread.
class CMFSProcessManager {
public:
    // Runs one file's parse or save on its worker and waits for its end;
    // true when the file was parsed or saved.
    using FileStep = std::function<bool(CExcelData*)>;

    // page receives the list and status updates; it may be null.
    explicit CMFSProcessManager(CMFSRepairSaveProgressView* page = nullptr) : m_pPage(page) {}
    virtual ~CMFSProcessManager() = default;

    // Works through the container's run list; always 0.
    int Run(CMFSDataContainer* container);
    // True when the current data's parse succeeded.
    bool ParseFile(CMFSDataContainer* container);
    // True when the current data was saved.
    bool SaveFile(CMFSDataContainer* container);

    // folder + the source's file name, with the recovered-file suffix (and a
    // counter "_0", "_1", ... when needed) before the file name's extension,
    // or suffix + ".xls" appended when it has none: the single-file default
    // name, so it is a name nothing on disk has yet.
    static void MakeDestinationName(QString source, const QString& folder, QString& destination);

    // The parse and save steps the run uses. Tests replace them; an empty
    // step puts the worker's own back.
    static void SetFileSteps(FileStep parse, FileStep save);
    // The parse worker's step and the save worker's step.
    static bool ParseOnWorker(CExcelData* data);
    static bool SaveOnWorker(CExcelData* data);

private:
    // Holds while the progress page has the run held.
    static void HoldTest();
    void SetStatusLine(const QString& text) const;
    void SetFileStatusText(const QString& text) const;
    // reason, when there is one, becomes the row's tooltip.
    static void WriteRow(CMFSDataContainer* container, int row, const QString& destination,
                         const QString& status, const QString& reason = QString());
    void ShowFinalMessage(qsizetype saved, qsizetype total) const;

    CMFSRepairSaveProgressView* m_pPage;
};
