#pragma once

#include "CDataContainer.h"
#include "CSaveOption.h"
#include "CTList.h"

#include <string>

class CExcelBOFRecordList;
class CExcelWorkBook;
class IProgressSink;

// One source file's recovery: where it comes from and goes to, the temporary
// copy of its "Workbook" stream, everything the parse produced, the progress
// sinks the workers report to, and the save options.
class CExcelData : public CDataContainer {
public:
    CExcelData();
    CExcelData(const CExcelData&) = delete;
    CExcelData& operator=(const CExcelData&) = delete;
    ~CExcelData() override;

    std::u16string GetFileName() const { return m_strSourcePath; }
    void SetFileName(const std::u16string& path) { m_strSourcePath = path; }
    void SetWorkingFileName(const std::u16string& path) { m_strWorkingPath = path; }
    // The stream copy when one was made, else the source file.
    std::u16string GetWorkingFileName() const;
    // The workbook whose Normal font and palette a saved workbook takes:
    // the first one whose globals BOF was found in the file, else the first
    // one; null when there is none.
    const CExcelWorkBook* DefaultsWorkBook() const;

    std::u16string m_strDestinationPath;
    CExcelBOFRecordList* m_pBOFList;
    CTList<CExcelWorkBook>* m_pWorkBookList;
    IProgressSink* m_pParseProgress = nullptr; // not owned
    IProgressSink* m_pSaveProgress = nullptr;  // not owned
    CSaveOption m_SaveOption;

private:
    std::u16string m_strSourcePath;
    std::u16string m_strWorkingPath;
};
