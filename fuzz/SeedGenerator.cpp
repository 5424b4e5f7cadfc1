// Writes the starting inputs of every fuzz target, built from records and
// compound files made here, into <output>/<target>/. A folder of real .xls
// files, when given, adds those of them that are small enough, and their
// Workbook streams for the targets that read a bare stream.
//   FuzzSeeds <output> [sample folder]

#include "ByteBuilder.h"
#include "CInterfaceOle.h"
#include "CfbBuilder.h"
#include "FuzzTargets.h"
#include "SeedRecords.h"
#include "TestFiles.h"
#include "Text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, Bytes>;

// Real samples above this size would slow every mutation of the fuzzer.
constexpr uintmax_t kMaxSampleSize = 128 * 1024;

// Bare Workbook streams: the globals walk's and the scan's input.
Seeds StreamSeeds()
{
    const Bytes stream = SeedWorkbookStream();
    const Bytes small = SeedSmallStream();
    return {
        {"stream", stream},
        {"small", small},
        {"two-workbooks", Concat({small, stream})},
        {"cut", Bytes(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2))},
    };
}

// Compound files holding a Workbook stream in regular and in mini sectors.
Seeds CompoundSeeds()
{
    const Bytes stream = SeedWorkbookStream();
    return {
        {"compound", SeedCompoundFile(stream, true)},
        {"compound-mini", SeedCompoundFile(SeedSmallStream(), false)},
        {"compound-large", SeedCompoundFile(Concat({stream, Bytes(5000, 0)}), false)},
    };
}

// The bytes of UTF-16LE text.
Bytes Utf16(const std::u16string& text)
{
    return ByteBuilder{}.utf16(text);
}

// Formula inputs: row, column, mode, then token length and tokens.
Seeds FormulaSeeds()
{
    auto input = [](uint8_t mode, const Bytes& tokens) {
        return Concat({ByteBuilder{}.u16(3).u16(2).u8(mode), tokens});
    };
    auto tokens = [](const Bytes& body, const Bytes& extra = {}) {
        return Concat({ByteBuilder{}.u16(static_cast<uint16_t>(body.size())), body, extra});
    };
    return {
        {"arithmetic", input(0, SeedFormulaTokens())},
        // Data!A1:B2 and Chart1!C3 through EXTERNSHEET, the name Rates
        {"references-3d", input(0, tokens(ByteBuilder{}.u8(0x3B).u16(0).u16(0).u16(1).u16(0).u16(1)
                                              .u8(0x3A).u16(1).u16(2).u16(2).u8(0x03)
                                              .u8(0x23).u32(1).u8(0x03)))},
        // "a""b" & 1.5, TRUE, #N/A, IF(..) with tAttr skips, a space
        {"constants", input(0, tokens(ByteBuilder{}.u8(0x17).u8(4).u8(0).ascii("a\"b").u8(0x1F).f64(1.5)
                                          .u8(0x08).u8(0x1D).u8(1).u8(0x1C).u8(0x2A).u8(0x40).u8(0x03)
                                          .u8(0x19).u8(0x40).u8(0).u16(1).u8(0x16)
                                          .u8(0x42).u8(3).u16(1)))},
        // {1,2;"x",TRUE} as an array constant
        {"array", input(0, tokens(ByteBuilder{}.u8(0x60).fill(7, 0),
                                  ByteBuilder{}.u8(1).u16(1).u8(1).f64(1).u8(1).f64(2)
                                      .u8(2).u16(1).u8(0).ascii("x").u8(4).u8(1).fill(7, 0)))},
        // tExp into the shared formula's body
        {"shared", input(1, Concat({tokens(ByteBuilder{}.u8(0x01).u16(3).u16(2)), Bytes(10, 0),
                                    SeedFormulaTokens()}))},
        // tMemArea with its range list, then tArea
        {"memarea", input(0, tokens(ByteBuilder{}.u8(0x26).u32(0).u16(9).u8(0x25).u16(0).u16(1).u16(0).u16(1),
                                    ByteBuilder{}.u16(1).u16(0).u16(1).u16(0).u16(1)))},
    };
}

// Number-format inputs: a double, then the code.
Seeds NumberFormatSeeds()
{
    const std::pair<const char*, std::u16string> codes[] = {
        {"percent", u"0.00%;[Red]-0.00%"},
        {"date", u"yyyy-mm-dd hh:mm:ss.000 AM/PM"},
        {"elapsed", u"[h]:mm:ss"},
        {"fraction", u"# ?" u"?/?" u"?"},
        {"accounting", u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
        {"currency", u"[$\u20AC-407] #,##0.00"},
        {"scientific", u"##0.0E+0"},
        {"conditions", u"[>=100][Blue]0;[<0]0.0;General"},
        {"text", u"\"total: \"@"},
        {"scaling", u"#,##0,,\"M\""},
        {"month-names", u"mmmm d, yyyy dddd"},
    };
    Seeds seeds;
    double value = 1234.5678;
    for (const auto& [name, code] : codes) {
        seeds[name] = ByteBuilder{}.f64(value).utf16(code);
        value = -value / 7;
    }
    return seeds;
}

// Automation inputs: an address, a line feed, a formula.
Seeds AutomationSeeds()
{
    return {
        {"sum", Utf16(u"A1:B2\n=SUM(A1:B2)*2")},
        {"if", Utf16(u"$C$5\n=IF(A1>0,\"yes\",\"no\")&TEXT(B1,\"0.0\")")},
        {"sheets", Utf16(u"A:C\n='My Sheet'!A1+Sheet3!B1:C2-Sheet1:Sheet3!D4")},
        {"array", Utf16(u"1:3\n={1,2;3,4}*-A1%")},
        {"lookup", Utf16(u"IV65536\n=VLOOKUP(A1,Sheet3!A:B,2,FALSE)^2<>#N/A")},
        {"nested", Utf16(u"b7\n=ROUND(AVERAGE(IF(ISERROR(A1:A9),0,A1:A9)),2)>=1E+20")},
    };
}

// The Workbook stream of a sample, or nothing.
Bytes WorkbookOf(const fs::path& sample, const fs::path& scratch)
{
    const fs::path out = scratch / "workbook.bin";
    std::error_code ec;
    fs::remove(out, ec);
    CInterfaceOle ole;
    ole.SetFileNameSrc(TextFromPath(sample));
    ole.ParseFile();
    if (ole.CopyWorkbook(TextFromPath(out)) != 0)
        return {};
    Bytes bytes = ReadAllBytes(out);
    fs::remove(out, ec);
    return bytes;
}

// The samples small enough to seed with: whole files, or their Workbook
// streams.
Seeds SampleSeeds(const fs::path& samples, bool streams)
{
    Seeds seeds;
    std::error_code ec;
    if (samples.empty() || !fs::is_directory(samples, ec))
        return seeds;
    ScratchDir scratch;
    for (const auto& entry : fs::directory_iterator(samples, ec)) {
        if (entry.path().extension() != ".xls" || entry.file_size(ec) > kMaxSampleSize)
            continue;
        Bytes bytes = streams ? WorkbookOf(entry.path(), scratch.path()) : ReadAllBytes(entry.path());
        if (!bytes.empty())
            seeds["sample-" + entry.path().stem().string() + (streams ? "-stream" : "")] = std::move(bytes);
    }
    return seeds;
}

Seeds Merged(std::initializer_list<Seeds> parts)
{
    Seeds all;
    for (const Seeds& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// The seeds of each target, by its name.
const std::map<std::string, std::function<Seeds(const fs::path&)>>& SeedMakers()
{
    static const std::map<std::string, std::function<Seeds(const fs::path&)>> makers = {
        {"scan", [](const fs::path& samples) {
             return Merged({StreamSeeds(), CompoundSeeds(), SampleSeeds(samples, false)});
         }},
        {"compound_file",
         [](const fs::path& samples) { return Merged({CompoundSeeds(), SampleSeeds(samples, false)}); }},
        {"globals", [](const fs::path& samples) { return Merged({StreamSeeds(), SampleSeeds(samples, true)}); }},
        {"worksheets", [](const fs::path& samples) { return Merged({StreamSeeds(), SampleSeeds(samples, true)}); }},
        {"parse", [](const fs::path& samples) {
             return Merged({StreamSeeds(), CompoundSeeds(), SampleSeeds(samples, false)});
         }},
        {"save", [](const fs::path& samples) {
             return Merged({StreamSeeds(), CompoundSeeds(), SampleSeeds(samples, false)});
         }},
        {"formula", [](const fs::path&) { return FormulaSeeds(); }},
        {"numfmt", [](const fs::path&) { return NumberFormatSeeds(); }},
        {"automation_formula", [](const fs::path&) { return AutomationSeeds(); }},
    };
    return makers;
}

bool WriteSeeds(const fs::path& folder, const Seeds& seeds)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: FuzzSeeds <output folder> [sample folder]\n");
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path samples = argc > 2 ? fs::path(argv[2]) : fs::path();
    for (const FuzzTarget& target : FuzzTargets()) {
        const auto maker = SeedMakers().find(target.name);
        if (maker == SeedMakers().end()) {
            std::fprintf(stderr, "no seeds for the target %s\n", target.name);
            return 1;
        }
        if (!WriteSeeds(output / target.name, maker->second(samples))) {
            std::fprintf(stderr, "cannot write the seeds of %s\n", target.name);
            return 1;
        }
    }
    return 0;
}
