/*
 * Runs a parse's steps on one CExcelData in a fixed order: ExtractWorkbookStream sets the working
 * file that ScanFile and ParseWorkSheets then read. ScanFile scans BOF records, builds the
 * workbooks and walks them, and ParseWorkSheets parses the sheets. Stop requests are tested
 * between calls, so a stopped parse answers false even after its steps succeeded.
 */
#include "CFilePaser.h"

#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelScanFile.h"
#include "CExcelWorkSheetParser.h"
#include "CInterfaceOle.h"
#include "TempWorkbookName.h"
#include "ParseState.h"
#include "Sinks.h"

bool CFilePaser::ExtractWorkbookStream()
{
    CInterfaceOle ole;
    ole.SetFileNameSrc(m_pData->GetFileName());
    ole.ParseFile();
    if (ole.GetParseError() != 0 || ole.AnalizeFileStructureOle() == 0)
        return false;
    const std::u16string name = WorkingCopyName(MakeTempWorkbookName());
    // An empty name or a failed copy keeps the previous working file.
    if (!name.empty() && ole.CopyWorkbook(name) == 0)
        m_pData->SetWorkingFileName(name);
    return true;
}

std::u16string CFilePaser::WorkingCopyName(const std::u16string& workbookName)
{
    // Example: "Dir/AB12.XLS" gives the name "ab12.xls", then "ab12.tmp", and returns
    // "Dir/ab12.tmp".
    const size_t slash = workbookName.find_last_of(u'/');
    const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    std::u16string name = workbookName.substr(nameStart);
    for (char16_t& ch : name)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    // Searching again four characters past each replacement skips the text just written.
    for (size_t at = name.find(u".xls"); at != std::u16string::npos; at = name.find(u".xls", at + 4))
        name.replace(at, 4, u".tmp");
    return workbookName.substr(0, nameStart) + name;
}

bool CFilePaser::ScanFile()
{
    CExcelScanFile scan;
    scan.SetFileName(m_pData->GetWorkingFileName());
    if (ParseStopRequested() || !scan.ScanBOFRecords(m_pData))
        return false;
    // Bytes without a single BOF (an empty file, a text file) hold no
    // workbook: there is nothing to recover, and an empty workbook passed
    // off as the recovery would hide that.
    if (!scan.FoundAnyBof() && !ParseStopRequested()) {
        ShowMessage(u"error code 0x04 : No Excel 97-2003 workbook data found in source file");
        return false;
    }
    if (ParseStopRequested())
        return false;
    // Built after the BOF scan and before the walk, both of which work on m_pData.
    CExcelProcessData().BuildWorkBooks(m_pData);
    if (ParseStopRequested())
        return false;
    const bool walked = scan.ScanWorkBooks(m_pData);
    return walked && !ParseStopRequested();
}

bool CFilePaser::ParseWorkSheets()
{
    if (ParseStopRequested())
        return false;
    CExcelWorkSheetParser parser;
    parser.SetFileName(m_pData->GetWorkingFileName());
    parser.SetData(m_pData);
    if (ParseStopRequested())
        return false;
    // Its outcome is not tested; only a stop makes this method answer false.
    parser.ParseAllSheets();
    return !ParseStopRequested();
}
