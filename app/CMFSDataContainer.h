#pragma once

#include "CDataContainer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CExcelData;
class CMFSRSProgressStatusListCtrl;
class CSaveOption;

// The data of multiple-file mode, made by the document when the first file
// is added and kept for every later run: the source paths in the order they
// were added, the save options and destination folder of the runs, the data
// of the file in work, and the last run's destinations and results.
//
// The source list, options and folder are changed only on the GUI thread
// while no run is in progress. The destinations and results are written by
// the run's worker and read by the pages, so they are reached only through
// the guarded calls below.
class CMFSDataContainer : public CDataContainer {
public:
    CMFSDataContainer();
    CMFSDataContainer(const CMFSDataContainer&) = delete;
    CMFSDataContainer& operator=(const CMFSDataContainer&) = delete;
    ~CMFSDataContainer() override;

    // Makes data the file in work; the previous one (and its stream copy)
    // goes first.
    void SetCurrentData(std::unique_ptr<CExcelData> data);
    CExcelData* GetCurrentData() const { return m_pCurrentData.get(); }

    // Fixes what the next run works with: the source list, the destination
    // folder and the save options as they are now. The run reads only these
    // copies, so the pages may change the originals while it goes on.
    void BeginRun();
    const QStringList& GetRunSources() const { return m_RunSourceList; }
    const QString& GetRunDestFolder() const { return m_strRunDestFolder; }
    uint32_t GetRunOptions() const { return m_nRunOptions; }

    // Empties the destinations and results, so that a run starts clean.
    void ResetResults();
    // Records the next file's destination, whether it was saved and the
    // messages its parse or save gave (empty when none).
    void AppendResult(const QString& destination, bool saved, const QString& reason);
    // The destination of file n of the last run; false when the run did not
    // reach it.
    bool GetDestination(qsizetype n, QString& destination) const;
    // Whether file n of the last run was saved.
    bool IsSaved(qsizetype n) const;
    // The messages of file n of the last run; empty when it gave none.
    QString GetReason(qsizetype n) const;
    qsizetype GetResultCount() const;

    CMFSRSProgressStatusListCtrl* m_pProgressList = nullptr; // not owned
    QStringList m_SourceList;
    // All eight bits set until the options page changes them.
    std::unique_ptr<CSaveOption> m_pSaveOption;
    // Ends with "/" once the options page has set it.
    QString m_strDestFolder;

private:
    std::unique_ptr<CExcelData> m_pCurrentData;
    QStringList m_RunSourceList;
    QString m_strRunDestFolder;
    uint32_t m_nRunOptions = 0;
    mutable std::mutex m_resultsMutex;
    QStringList m_DestinationList;
    QStringList m_ReasonList;
    // Entry n is 1 when file n was saved; grows with the list.
    std::vector<uint8_t> m_Results;
};
