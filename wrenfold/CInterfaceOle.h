#pragma once

#include <cstdint>
#include <string>

// The compound-file reader library: finds the "Workbook" stream of an OLE
// compound file (.xls) and copies its bytes into a plain file.
//
// How a caller uses it (one object per source file, on one thread):
//   CInterfaceOle ole;
//   ole.SetFileNameSrc(sourcePath);
//   ole.ParseFile();                       // result not needed: see GetParseError
//   if (ole.GetParseError() == 0 && ole.AnalizeFileStructureOle() == 1
//       && ole.CopyWorkbook(outputPath) == 0) {
//       // outputPath now holds exactly the Workbook stream
//   }                                      // otherwise work on the source bytes
// CopyWorkbook creates outputPath itself (it must not exist yet; a symbolic
// link is refused) with mode 0600, and removes it again when the copy fails.
// Paths are UTF-16, like all engine text.

#define WRENFOLD_EXPORT __attribute__((visibility("default")))

class CDataContainerOle;

// Error bits: results of ParseFile and CopyWorkbook, ORed into the parse-error word.
enum EErrorCode : uint32_t {
    eOleNoError = 0,
    eOleCannotOpenSource = 1,
    eOleEmptySourcePath = 2,
    eOleNoWorkbookEntry = 4,
    eOleFileTooShort = 8,
    eOleDifatBeyondEnd = 16,       // or a DIFAT chain that loops
    eOleFatBeyondEnd = 32,
    eOleDirectoryBeyondEnd = 64,
    eOleMiniFatBeyondEnd = 128,
    eOleStreamBeyondEnd = 256,     // a sector or chunk of the copied stream
    eOleEntryIndexBeyondList = 512,
    eOleCannotCreateOutput = 1024, // or the output could not be written
    eOleNoRootEntry = 2048,
    eOleStreamShort = 4096,        // the copy could not deliver the whole stream
};

class WRENFOLD_EXPORT CInterfaceOle {
public:
    CInterfaceOle();
    virtual ~CInterfaceOle();
    CInterfaceOle(const CInterfaceOle&) = delete;
    CInterfaceOle& operator=(const CInterfaceOle&) = delete;

    // Copies the source path; the caller's text is not kept.
    void SetFileNameSrc(const std::u16string& path);
    // Reads the header, allocation tables and directory: 2 (empty path),
    // 1 (cannot open), 2048 (no root entry) or 0. Further table damage shows
    // only in GetParseError. Meant to be called once per object.
    EErrorCode ParseFile();
    // Every error bit met so far; never cleared.
    unsigned long GetParseError();
    // 1 when the parsed header passes all eleven structure checks, else 0
    // (also 0 before a parse).
    int AnalizeFileStructureOle();
    // Copies the "Workbook" stream to outputPath (without one, a stream named
    // "Book", which some writers use for BIFF8 too): 0, or one error bit
    // (4, 1, 512, 4096, 1024, 256), which is also added to the parse-error word.
    int CopyWorkbook(const std::u16string& outputPath);
    // The parsed model, or null before ParseFile.
    CDataContainerOle* GetDataContainerOle();

private:
    void AddError(uint32_t bit);

    uint32_t m_nParseError = 0;
    CDataContainerOle* m_pContainer = nullptr;
    std::u16string m_strFileNameSrc;
};
