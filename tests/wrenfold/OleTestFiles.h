#pragma once

#include "CInterfaceOle.h"
#include "CfbBuilder.h"
#include "TestFiles.h"
#include "Text.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

// What the library's caller sees of one source file.
struct OleOutcome {
    EErrorCode parse = eOleNoError;
    unsigned long word = 0;
    int structure = 0;
};

inline OleOutcome ParseOle(CInterfaceOle& ole, const std::filesystem::path& source)
{
    ole.SetFileNameSrc(TextFromPath(source));
    OleOutcome outcome;
    outcome.parse = ole.ParseFile();
    outcome.word = ole.GetParseError();
    outcome.structure = ole.AnalizeFileStructureOle();
    return outcome;
}

// A small workbook-like file: a Workbook stream and two property streams.
inline CfbBuilder WorkbookFile(const std::vector<uint8_t>& workbook)
{
    CfbBuilder builder;
    builder.Stream(u"Workbook", workbook)
        .Stream(u"\x05SummaryInformation", PatternBytes(200, 7))
        .Stream(u"\x05" u"DocumentSummaryInformation", PatternBytes(300, 8));
    return builder;
}

// Test names from a case table's `what` text (letters, digits, underscores).
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& testInfo) const
    {
        std::string name = testInfo.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};
