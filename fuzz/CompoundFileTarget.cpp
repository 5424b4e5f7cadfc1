#include "CInterfaceOle.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "Text.h"

#include <filesystem>

// The compound-file library on a file of the input's bytes, called as the
// parse calls it and also out of its order (a copy whatever the parse and
// the checks said): a failed copy leaves no output, a good one a file no
// longer than the sectors the tables can name (they cover the file's
// sectors, rounded up to a whole FAT sector of 128 entries).
void FuzzCompoundFile(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    const std::u16string source = WriteFuzzInput("source.xls", data, size);
    const std::u16string output = FreshFuzzPath("workbook.bin");
    {
        CInterfaceOle ole;
        ole.SetFileNameSrc(source);
        ole.ParseFile();
        ole.GetParseError();
        ole.AnalizeFileStructureOle();
        const int copied = ole.CopyWorkbook(output);
        std::error_code ec;
        const bool exists = std::filesystem::exists(PathFromText(output), ec);
        FuzzCheck(copied == 0 ? exists : !exists, "the copy's output does not match its result");
        if (copied == 0) {
            const uint64_t bound = uint64_t{size} + 128 * 512;
            FuzzCheck(std::filesystem::file_size(PathFromText(output), ec) <= bound, "the copy outgrew the file");
        }
    }
    CInterfaceOle unparsed;
    FuzzCheck(unparsed.AnalizeFileStructureOle() == 0, "checks passed without a parse");
    FuzzCheck(unparsed.CopyWorkbook(FreshFuzzPath("unparsed.bin")) != 0, "a copy without a parse succeeded");
    FreshFuzzPath("workbook.bin");
    FuzzCheck(FuzzInputUnchanged("source.xls", data, size), "the library changed its source file");
}
