/*
 * Holds the multiple-file data and guards the run's results with one mutex. BeginRun copies the
 * pages' source list, folder and options so the worker reads a fixed set. The destination, reason
 * and saved-flag lists are appended together, so entry n of each belongs to file n.
 */
#include "CMFSDataContainer.h"

#include "CExcelData.h"
#include "CSaveOption.h"

CMFSDataContainer::CMFSDataContainer() : m_pSaveOption(std::make_unique<CSaveOption>())
{
    // Every option bit stays on until the options page sets its own.
    m_pSaveOption->Set(CSaveOption::All);
}

CMFSDataContainer::~CMFSDataContainer() = default;

void CMFSDataContainer::SetCurrentData(std::unique_ptr<CExcelData> data)
{
    // The previous data is destroyed before the new one takes its place, so two files' data are
    // never held at once.
    m_pCurrentData.reset();
    m_pCurrentData = std::move(data);
}

void CMFSDataContainer::BeginRun()
{
    m_RunSourceList = m_SourceList;
    m_strRunDestFolder = m_strDestFolder;
    // The options are copied as their packed word, so later changes to m_pSaveOption do not reach
    // a run in progress.
    m_nRunOptions = m_pSaveOption->GetWord();
}

void CMFSDataContainer::ResetResults()
{
    std::lock_guard lock(m_resultsMutex);
    m_DestinationList.clear();
    m_ReasonList.clear();
    m_Results.clear();
}

void CMFSDataContainer::AppendResult(const QString& destination, bool saved, const QString& reason)
{
    std::lock_guard lock(m_resultsMutex);
    m_DestinationList.append(destination);
    m_ReasonList.append(reason);
    m_Results.push_back(saved ? 1 : 0);
}

bool CMFSDataContainer::GetDestination(qsizetype n, QString& destination) const
{
    std::lock_guard lock(m_resultsMutex);
    if (n < 0 || n >= m_DestinationList.size())
        return false;
    destination = m_DestinationList.at(n);
    return true;
}

bool CMFSDataContainer::IsSaved(qsizetype n) const
{
    std::lock_guard lock(m_resultsMutex);
    // Any n outside the results, such as a file the run never reached, reads as not saved.
    return n >= 0 && static_cast<size_t>(n) < m_Results.size() && m_Results[static_cast<size_t>(n)] == 1;
}

QString CMFSDataContainer::GetReason(qsizetype n) const
{
    std::lock_guard lock(m_resultsMutex);
    return n >= 0 && n < m_ReasonList.size() ? m_ReasonList.at(n) : QString();
}

qsizetype CMFSDataContainer::GetResultCount() const
{
    std::lock_guard lock(m_resultsMutex);
    return m_DestinationList.size();
}
