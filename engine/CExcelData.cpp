#include "CExcelData.h"

#include "CExcelBOFRecord.h"
#include "CExcelWorkBook.h"
#include "Text.h"

#include <filesystem>

CExcelData::CExcelData()
    : m_pBOFList(new CExcelBOFRecordList), m_pWorkBookList(new CTList<CExcelWorkBook>)
{
    m_SaveOption.Set(CSaveOption::All);
}

CExcelData::~CExcelData()
{
    delete m_pBOFList;
    m_pBOFList = nullptr;
    delete m_pWorkBookList;
    m_pWorkBookList = nullptr;
    // The working path is only ever set to a stream copy the engine made
    // itself, never to the source.
    if (!m_strWorkingPath.empty() && m_strWorkingPath != m_strSourcePath) {
        std::error_code ec;
        std::filesystem::remove(PathFromText(m_strWorkingPath), ec);
        m_strWorkingPath.clear();
    }
}

std::u16string CExcelData::GetWorkingFileName() const
{
    return m_strWorkingPath.empty() ? m_strSourcePath : m_strWorkingPath;
}

const CExcelWorkBook* CExcelData::DefaultsWorkBook() const
{
    // The workbook the scan supplied for stray worksheets has no fonts or
    // palette of its own.
    const CExcelWorkBook* first = m_pWorkBookList ? m_pWorkBookList->m_pHead : nullptr;
    for (const CExcelWorkBook* book = first; book; book = book->m_pNext)
        if (!book->m_bSupplied)
            return book;
    return first;
}
