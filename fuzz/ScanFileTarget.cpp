#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelScanFile.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

// The BOF scan over a file of the input's bytes: every entry it lists must
// lie inside the file, in increasing order, with its end set.
void FuzzScanFile(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    const std::u16string path = WriteFuzzInput("scan.bin", data, size);
    CExcelData excel;
    excel.SetFileName(path);
    CExcelScanFile scan;
    scan.SetFileName(path);
    FuzzCheck(scan.ScanBOFRecords(&excel), "the scan of a readable file failed");
    uint64_t previousStart = 0;
    for (const CExcelBOFRecord* entry = excel.m_pBOFList->m_pHead; entry; entry = entry->m_pNext) {
        FuzzCheck(entry->m_nStart >= previousStart, "BOF entries out of order");
        FuzzCheck(entry->m_nStart <= entry->m_nEnd && entry->m_nEnd <= size, "a BOF entry beyond the file");
        previousStart = entry->m_nStart;
    }
    FuzzCheck(FuzzInputUnchanged("scan.bin", data, size), "the scan changed its file");
}
