/*
 * Checks that a workbook saved by the engine reads the same in xlrd as its source did.
 * RecoveredSheetsOf turns the engine's records into per-sheet cell maps. CompareWithXlrd reads
 * every source and saved file in one xlrd run through ReadWithXlrd, which parses the script's line
 * protocol into SXlrdBook values. RoundTripDifferences then compares only the cells the engine
 * recovered, writing lines of the form "where aspect: source | saved". CompareWithXlrd counts
 * those lines by aspect and quotes up to 40 of them per file in its failure message.
 */
#include "XlrdRoundTrip.h"

#include "CExcelCelRange.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "EngineCellLines.h"
#include "Text.h"
#include "Xlrd.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// One line per fact; fields of a cell are separated by tabs, and tabs,
// line breaks and backslashes inside texts are escaped. Colours are what a
// reader shows: the RGB of the index in the workbook's own palette, the
// system colours (64 and above, automatic) as the black they show. A
// built-in format index the workbook gives no code for shows as General, as
// Excel shows it; the case of "General" does not matter.
const char* kFactsScript = R"PY(
import sys, os, xlrd
quiet = open(os.devnull, 'w')
def esc(t): return t.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')
def colour(c):
    rgb = book.colour_map.get(c) if c is not None else None
    return '%02X%02X%02X' % rgb if rgb else '000000'
out = []
for path in sys.argv[1:]:
    try:
        book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, logfile=quiet)
    except Exception as e:
        out.append('unreadable ' + esc(str(e)))
        continue
    out.append('book %d' % book.datemode)
    for s in book.sheets():
        out.append('sheet ' + esc(s.name))
        out.append('size %d %d' % (s.nrows, s.ncols))
        for r in range(s.nrows):
            for c in range(s.row_len(r)):
                cell = s.cell(r, c)
                t = cell.ctype
                if t == xlrd.XL_CELL_EMPTY: continue
                if t == xlrd.XL_CELL_TEXT and cell.value == '': v = '-\t'
                elif t == xlrd.XL_CELL_TEXT: v = 's\t' + esc(cell.value)
                elif t == xlrd.XL_CELL_NUMBER: v = 'n\t' + repr(float(cell.value))
                elif t == xlrd.XL_CELL_DATE: v = 'd\t' + repr(float(cell.value))
                elif t == xlrd.XL_CELL_BOOLEAN: v = 'b\t%d' % cell.value
                elif t == xlrd.XL_CELL_ERROR: v = 'e\t%d' % cell.value
                else: v = '-\t'
                xf = book.xf_list[cell.xf_index]
                fm = book.format_map.get(xf.format_key)
                code = fm.format_str if fm and fm.format_str is not None else 'General'
                f = book.font_list[xf.font_index]
                font = '%s %d %d %d %d %s' % (esc(f.name), f.height, f.weight >= 700, f.italic,
                                              f.underline_type != 0, colour(f.colour_index))
                b = xf.background
                if b.fill_pattern == 0: fill = 'none'
                elif b.fill_pattern == 1: fill = 'solid ' + colour(b.pattern_colour_index)
                else: fill = '%d %s %s' % (b.fill_pattern, colour(b.pattern_colour_index),
                                           colour(b.background_colour_index))
                o = xf.border
                sides = ['%s%d/%s' % (n, st, colour(cl)) for n, st, cl in
                         (('left', o.left_line_style, o.left_colour_index),
                          ('right', o.right_line_style, o.right_colour_index),
                          ('top', o.top_line_style, o.top_colour_index),
                          ('bottom', o.bottom_line_style, o.bottom_colour_index)) if st]
                if (o.diag_down or o.diag_up) and o.diag_line_style:
                    sides.append('diag%d%d/%d/%s' % (o.diag_down, o.diag_up, o.diag_line_style,
                                                     colour(o.diag_colour_index)))
                out.append('cell %d %d %s\t%s\t%s\t%s\t%s' % (r, c, v, esc('General' if code.lower() == 'general' else code),
                                                              font, fill, ' '.join(sides)))
        for (r1, r2, c1, c2) in s.merged_cells: out.append('merge %d %d %d %d' % (r1, r2 - 1, c1, c2 - 1))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)PY";

// Applies the same escapes as the script's esc, so engine texts compare equal to xlrd's; a
// backslash becomes two, and a tab becomes a backslash followed by t.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Splits on separator and keeps empty fields: "a\t\tb" gives three fields, and "a\tb\t" also gives
// three, the last one empty. Empty text gives no fields.
std::vector<std::string> Fields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    // getline yields no field after a trailing separator, so one is added here.
    if (!text.empty() && text.back() == separator)
        fields.emplace_back();
    return fields;
}

// Parses one cell line into sheet.cells, keyed by row and column, and answers false when the line
// does not have the expected shape.
bool ReadCell(const std::string& line, SXlrdSheet& sheet)
{
    // cell <r> <c> <kind>\t<value>\t<format>\t<font>\t<fill>\t<borders>
    const std::vector<std::string> fields = Fields(line.substr(5), '\t');
    // The kind and value are split by a tab, so the six fields are "r c kind", value, format,
    // font, fill and borders; a blank's value is empty but still counts as a field.
    if (fields.size() != 6)
        return false;
    std::istringstream head(fields[0]);
    uint32_t row = 0, column = 0;
    std::string kind;
    // The kind must be a single character, such as n, s, d, b, e or -.
    if (!(head >> row >> column >> kind) || kind.size() != 1)
        return false;
    sheet.cells[{row, column}] = SXlrdCell{kind[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return true;
}

// Builds the values xlrd should see for one sheet, encoded the way the script writes them: numbers
// via %.17g, texts escaped, and empty texts as '-'.
SRecoveredSheet Recovered(const CExcelWorkBook& book, const CExcelWorkSheet& sheet)
{
    SRecoveredSheet recovered{Escaped(ToUtf8(sheet.GetName())), {}, {}};
    auto& cells = recovered.cells;
    // Later lists overwrite earlier ones at the same cell.
    auto put = [&](uint16_t row, uint16_t column, char kind, std::string value) {
        cells[{row, column}] = SRecoveredCell{kind, std::move(value)};
    };
    for (auto* r = sheet.m_NumberList.m_pHead; r; r = r->m_pNext)
        put(r->GetRow(), r->GetColumn(), 'n', CellLineNumber(r->GetValue()));
    for (auto* r = sheet.m_RKList.m_pHead; r; r = r->m_pNext)
        put(r->GetRow(), r->GetColumn(), 'n', CellLineNumber(r->GetValue()));
    for (auto* r = sheet.m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
        bool found = false;
        const std::u16string text = book.GetSSTString(r->GetSSTIndex(), found);
        // A string index that does not resolve leaves the cell out entirely.
        if (found)
            put(r->GetRow(), r->GetColumn(), text.empty() ? '-' : 's', Escaped(ToUtf8(text)));
    }
    for (auto* r = sheet.m_BoolErrList.m_pHead; r; r = r->m_pNext)
        put(r->GetRow(), r->GetColumn(), r->IsError() ? 'e' : 'b', std::to_string(r->GetValue()));
    for (auto* r = sheet.m_FormulaList.m_pHead; r; r = r->m_pNext) {
        // A formula is compared by its cached result, as xlrd reports cell values; other result
        // kinds are not recorded.
        switch (r->GetResultKind()) {
        case CExcelRecordFormula::Number:
            put(r->GetRow(), r->GetColumn(), 'n', CellLineNumber(r->GetNumber()));
            break;
        case CExcelRecordFormula::String:
        case CExcelRecordFormula::EmptyString: {
            const std::u16string text = r->GetString();
            put(r->GetRow(), r->GetColumn(), text.empty() ? '-' : 's', Escaped(ToUtf8(text)));
            break;
        }
        case CExcelRecordFormula::Boolean:
        case CExcelRecordFormula::Error: {
            const char kind = r->GetResultKind() == CExcelRecordFormula::Boolean ? 'b' : 'e';
            // The code comes from the cached result bytes, not from GetNumber's value as a double.
            put(r->GetRow(), r->GetColumn(), kind, std::to_string(FormulaResultCode(*r)));
            break;
        }
        default:
            break;
        }
    }
    // emplace does not replace an existing entry, so a blank record never hides a value at the
    // same cell; blanks get a default-constructed SRecoveredCell.
    auto blank = [&](uint16_t row, uint16_t column) {
        cells.emplace(std::pair<uint32_t, uint32_t>{row, column}, SRecoveredCell{});
    };
    for (auto* r = sheet.m_BlankList.m_pHead; r; r = r->m_pNext)
        blank(r->GetRow(), r->GetColumn());
    // One MULBLANK record covers GetCellCount consecutive columns, starting at GetFirstColumn, in
    // a single row.
    for (auto* r = sheet.m_MulBlankList.m_pHead; r; r = r->m_pNext)
        for (uint32_t k = 0; k < r->GetCellCount(); ++k)
            blank(r->GetRow(), static_cast<uint16_t>(r->GetFirstColumn() + k));
    for (auto* r = sheet.m_MergedCellsList.m_pHead; r; r = r->m_pNext) {
        for (uint16_t i = 0; i < r->GetRangeCount(); ++i) {
            CExcelCelRange8 range;
            // Ranges that GetRange cannot give are skipped; each kept merge is stored as first
            // row, last row, first column, last column, the same inclusive order as the script's
            // merge lines.
            if (r->GetRange(i, range))
                recovered.merges.push_back(
                    {range.GetFirstRow(), range.GetLastRow(), range.GetFirstColumn(), range.GetLastColumn()});
        }
    }
    return recovered;
}

} // namespace

// Linear search by exact name; the first match wins if names repeat, and the result is null when
// no sheet has the name.
const SXlrdSheet* SXlrdBook::Find(const std::string& name) const
{
    for (const SXlrdSheet& sheet : sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

// Answers one entry per file, in argument order, empty where xlrd could not open that file;
// answers nothing when the script failed or its output does not match the files.
std::optional<std::vector<std::optional<SXlrdBook>>> ReadWithXlrd(const std::vector<std::filesystem::path>& files,
                                                                  std::string* error)
{
    const auto output = RunXlrdScript(kFactsScript, files, error);
    if (!output)
        return std::nullopt;
    std::vector<std::optional<SXlrdBook>> books;
    std::istringstream in(*output);
    // Lines are read by prefix: "unreadable" and "book" start a new entry, "sheet" opens a sheet
    // in a readable book, and the rest belong to that book's latest sheet. Lines before any book
    // or sheet are ignored.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("unreadable", 0) == 0) {
            books.emplace_back();
        } else if (line.rfind("book ", 0) == 0) {
            // The text after "book " is xlrd's datemode, which Absolute tests for 1.
            books.emplace_back(SXlrdBook{std::atoi(line.c_str() + 5), {}});
        } else if (line.rfind("sheet ", 0) == 0 && !books.empty() && books.back()) {
            books.back()->sheets.push_back(SXlrdSheet{line.substr(6), 0, 0, {}, {}});
        } else if (!books.empty() && books.back() && !books.back()->sheets.empty()) {
            SXlrdSheet& sheet = books.back()->sheets.back();
            std::array<uint32_t, 4> range{};
            // A malformed cell line fails the whole read rather than leaving a gap in the cell
            // map.
            if (line.rfind("cell ", 0) == 0) {
                if (!ReadCell(line, sheet)) {
                    if (error)
                        *error = "unexpected line from xlrd: " + line;
                    return std::nullopt;
                }
            } else if (std::sscanf(line.c_str(), "merge %u %u %u %u", &range[0], &range[1], &range[2], &range[3]) == 4) {
                sheet.merges.insert(range);
            } else {
                // Any other line is taken as the size line; if the scan matches nothing, rows and
                // columns keep their initial 0.
                std::sscanf(line.c_str(), "size %u %u", &sheet.rows, &sheet.columns);
            }
        }
    }
    // Each file yields exactly one book or unreadable line, so any other count means the output
    // cannot be matched to the files.
    if (books.size() != files.size()) {
        if (error)
            *error = "xlrd answered for " + std::to_string(books.size()) + " of " + std::to_string(files.size()) +
                     " files: " + *output;
        return std::nullopt;
    }
    return books;
}

namespace {

// xlrd reports a number as d when its format looks like a date, so both kinds are compared as
// numbers.
bool IsNumber(char kind)
{
    return kind == 'n' || kind == 'd';
}

// A number as a count of days in the 1900 date system when it is a date.
double Absolute(const SXlrdCell& cell, int dateMode)
{
    // In the 1904 system (dateMode 1) a date is 1462 days less than in the 1900 one, e.g. 0.0
    // becomes 1462.0; non-dates and 1900 dates pass through unchanged.
    const double value = std::strtod(cell.value.c_str(), nullptr);
    return cell.kind == 'd' && dateMode == 1 ? value + 1462 : value;
}

// Numbers are compared after the date-mode adjustment, so an n cell may equal a d cell; any other
// kind needs the same kind and identical text.
bool SameValue(const SXlrdCell& a, int modeA, const SXlrdCell& b, int modeB)
{
    if (IsNumber(a.kind) && IsNumber(b.kind))
        return Absolute(a, modeA) == Absolute(b, modeB);
    return a.kind == b.kind && a.value == b.value;
}

bool EngineAgrees(const SRecoveredCell& cell, const SXlrdCell& read)
{
    // Both sides are parsed, because %.17g and Python's repr may spell the same double
    // differently, e.g. "1" and "1.0".
    if (cell.kind == 'n' && IsNumber(read.kind))
        return std::strtod(cell.value.c_str(), nullptr) == std::strtod(read.value.c_str(), nullptr);
    return cell.kind == read.kind && cell.value == read.value;
}

std::string ValueText(const SXlrdCell& cell)
{
    return std::string(1, cell.kind) + " " + cell.value;
}

// Column letters from CExcelCelRange::ColumnLetters, followed by the row counted from 1.
std::string CellName(uint32_t row, uint32_t column)
{
    return ToUtf8(CExcelCelRange::ColumnLetters(column)) + std::to_string(row + 1);
}

std::string SizeText(const SXlrdSheet& sheet)
{
    return std::to_string(sheet.rows) + " rows " + std::to_string(sheet.columns) + " columns";
}

// Array order is first row, last row, first column, last column, so this prints
// top-left:bottom-right.
std::string RangeText(const std::array<uint32_t, 4>& r)
{
    return CellName(r[0], r[2]) + ":" + CellName(r[1], r[3]);
}

// Appends one line for each aspect that differs between the source and saved readings of a cell,
// each in the form "at aspect: source | saved".
void CompareCell(const std::string& at, const SXlrdCell& source, int sourceMode, const SXlrdCell& saved,
                 int savedMode, std::vector<std::string>& out)
{
    auto differ = [&](const char* aspect, const std::string& a, const std::string& b) {
        if (a != b)
            out.push_back(at + " " + aspect + ": " + a + " | " + b);
    };
    if (!SameValue(source, sourceMode, saved, savedMode))
        out.push_back(at + " value: " + ValueText(source) + " | " + ValueText(saved));
    // A text shows the same under any number format, and blanks show no
    // characters at all.
    if (source.kind != 's' && source.kind != '-')
        differ("format", source.format, saved.format);
    if (source.kind != '-')
        differ("font", source.font, saved.font);
    // Fill and borders are compared for every kind, blanks included.
    differ("fill", source.fill, saved.fill);
    differ("borders", source.borders, saved.borders);
}

} // namespace

// One entry per sheet, in workbook and sheet list order; RoundTripDifferences relies on this order
// to find each saved sheet.
RecoveredSheets RecoveredSheetsOf(CExcelData& recovered)
{
    RecoveredSheets sheets;
    for (const CExcelWorkBook* book = recovered.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
            sheets.push_back(Recovered(*book, *sheet));
    return sheets;
}

std::vector<std::string> RoundTripDifferences(const RecoveredSheets& recovered, const SXlrdBook& source,
                                              const SXlrdBook& saved, bool onlyWhereEngineAgrees)
{
    std::vector<std::string> out;
    for (size_t k = 0; k < recovered.size(); ++k) {
        const SRecoveredSheet& sheet = recovered[k];
        // The source sheet is found by name, but the saved one by position k; recovered sheets
        // that the source reading lacks are skipped.
        const SXlrdSheet* from = source.Find(sheet.name);
        if (!from)
            continue;
        if (k >= saved.sheets.size()) {
            out.push_back(sheet.name + " missing from the saved workbook");
            continue;
        }
        const SXlrdSheet& to = saved.sheets[k];
        // A cell the saved workbook does not hold reads as an empty one.
        const SXlrdCell empty{'-', "", "", "", "none", ""};
        // Only cells the engine recovered are compared; with onlyWhereEngineAgrees, only those
        // where the engine's value also matches xlrd's reading of the source.
        for (const auto& [at, cell] : sheet.cells) {
            const auto read = from->cells.find(at);
            if (read == from->cells.end() || (onlyWhereEngineAgrees && !EngineAgrees(cell, read->second)))
                continue;
            // A cell absent from the saved reading is compared with the empty placeholder above,
            // so a lost value shows up as a value difference.
            const auto written = to.cells.find(at);
            CompareCell(sheet.name + "!" + CellName(at.first, at.second), read->second, source.dateMode,
                        written == to.cells.end() ? empty : written->second, saved.dateMode, out);
        }
        // A merge the engine recovered counts only when xlrd also saw it in the source, while any
        // merge in the saved file that the source lacks is reported.
        for (const auto& area : sheet.merges)
            if (from->merges.count(area) && !to.merges.count(area))
                out.push_back(sheet.name + "!" + RangeText(area) + " merge: merged | not merged");
        for (const auto& area : to.merges)
            if (!from->merges.count(area))
                out.push_back(sheet.name + "!" + RangeText(area) + " merge: not merged | merged");
        // A damaged source read two ways may hold cells the engine did not
        // recover.
        if (!onlyWhereEngineAgrees && (from->rows != to.rows || from->columns != to.columns))
            out.push_back(sheet.name + " used-range: " + SizeText(*from) + " | " + SizeText(to));
    }
    return out;
}

// Answers nothing when the xlrd run fails; sources that xlrd cannot read are not counted in
// compared.
std::optional<SXlrdRoundTrip> CompareWithXlrd(const std::vector<SSavedWorkbook>& saved, bool onlyWhereEngineAgrees,
                                              std::string* error)
{
    // Paths alternate source and saved, so pair i's books sit at indexes 2i and 2i+1.
    std::vector<std::filesystem::path> paths;
    for (const SSavedWorkbook& s : saved) {
        paths.push_back(s.source);
        paths.push_back(s.saved);
    }
    const auto books = ReadWithXlrd(paths, error);
    if (!books)
        return std::nullopt;
    // At most this many difference lines are quoted per file, though all of them are still
    // counted.
    constexpr size_t kListed = 40;
    SXlrdRoundTrip report;
    for (size_t i = 0; i < saved.size(); ++i) {
        const auto& source = (*books)[2 * i];
        const auto& written = (*books)[2 * i + 1];
        if (!source)
            continue; // xlrd cannot read the source itself
        ++report.compared;
        if (!written) {
            report.failures.push_back(saved[i].name + ": xlrd cannot read the saved workbook");
            continue;
        }
        const auto differences = RoundTripDifferences(saved[i].recovered, *source, *written, onlyWhereEngineAgrees);
        if (differences.empty())
            continue;
        std::string listed = saved[i].name + ": " + std::to_string(differences.size()) +
                             " differences (source | saved):";
        for (size_t d = 0; d < differences.size(); ++d) {
            const std::string& line = differences[d];
            const size_t colon = line.find(": ");
            // The aspect is the word just before the first ": ", e.g. "Data!B3 font: ..." counts
            // under font and "Data used-range: ..." under used-range.
            const size_t space = line.rfind(' ', colon);
            ++report.differencesByAspect[line.substr(space + 1, colon - space - 1)];
            if (d < kListed)
                listed += "\n  " + line;
        }
        report.failures.push_back(listed);
    }
    return report;
}
