#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CSaveProcessManagerExcel.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "SaveState.h"
#include "Text.h"
#include "XlServer.h"

#include <filesystem>

// The parse of a source file of the input's bytes, then the save of all it
// recovered, with every option, through the in-process spreadsheet server:
// every size and range the file claims reaches the server here. The save
// writes the destination whole or leaves none, and leaves no temporary file.
void FuzzSave(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    RegisterExcelServer();
    g_bAbortSave.store(0);
    const std::u16string source = WriteFuzzInput("source.xls", data, size);
    const std::u16string destination = FreshFuzzPath("saved.xls");
    int result = 0;
    {
        CExcelData excel;
        excel.SetFileName(source);
        excel.m_strDestinationPath = destination;
        ParseSourceFile(&excel);
        result = CSaveProcessManagerExcel().Save(&excel);
    }
    const std::filesystem::path saved = PathFromText(destination);
    FuzzCheck(result == 0 || result == 1, "the save answered neither success nor failure");
    FuzzCheck(std::filesystem::exists(saved) == (result == 0), "the save's answer does not match its destination");
    FuzzCheck(FuzzInputUnchanged("source.xls", data, size), "the save changed its source file");
    std::error_code ec;
    std::filesystem::remove(saved, ec);
}
