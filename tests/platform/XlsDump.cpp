/*
 * Renders a workbook as sorted text lines in two independent ways so that tests can compare them.
 * DumpWithTestReader walks the records parsed by the test reader. DumpWithXlrd runs an embedded
 * Python script through RunXlrdScript, and the script prints the same line forms from xlrd. Both
 * write a sheet line and then that sheet's lines sorted as strings, and NumberText copies the
 * script's number text so that equal doubles print alike. Format names come from each cell's XF
 * index: the built-in table first, then the workbook's own format records.
 */
#include "XlsDump.h"

#include "Text.h"
#include "Xlrd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Reads a little-endian 16-bit value, so the bytes 34 12 give 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Receives the workbook path as its first argument. It makes merge ends inclusive by subtracting 1
// from xlrd's exclusive ends, and it trims a trailing '.0' from numbers so that they match
// NumberText.
const char* kXlrdScript = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
def num(v):
    t = repr(float(v))
    if t.endswith('.0'): t = t[:-2]
    return t
out = []
for s in book.sheets():
    lines = []
    for r in range(s.nrows):
        for c in range(s.row_len(r)):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT: lines.append('cell %d %d s %s' % (r, c, cell.value))
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE): lines.append('cell %d %d n %s' % (r, c, num(cell.value)))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN: lines.append('cell %d %d b %d' % (r, c, cell.value))
            elif cell.ctype == xlrd.XL_CELL_ERROR: lines.append('cell %d %d e %d' % (r, c, cell.value))
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if fmt != 'General': lines.append('fmt %d %d %s' % (r, c, fmt))
    for (r1, r2, c1, c2) in s.merged_cells: lines.append('merge %d %d %d %d' % (r1, r2 - 1, c1, c2 - 1))
    for c, ci in s.colinfo_map.items(): lines.append('colw %d %d' % (c, ci.width))
    for r, ri in s.rowinfo_map.items():
        if not ri.has_default_height: lines.append('rowh %d %d' % (r, ri.height))
    out.append('sheet ' + s.name)
    out.extend(sorted(lines))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)PY";

std::string Utf8(const std::u16string& text)
{
    return ToUtf8(text);
}

// Built-in number formats the server may use, by code, in xlrd's texts.
const std::map<uint16_t, std::string> kBuiltIns = {
    {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {5, "$#,##0_);($#,##0)"}, {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"}, {8, "$#,##0.00_);[Red]($#,##0.00)"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/?\?"}, {14, "m/d/yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
    {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"}, {37, "#,##0_);(#,##0)"}, {38, "#,##0_);[Red](#,##0)"}, {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"}, {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"}, {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},
    {47, "mm:ss.0"}, {48, "##0.0E+0"}, {49, "@"},
};

} // namespace

std::string NumberText(double value)
{
    // The shortest text that reads back to the same double, as Python's repr.
    char buffer[40];
    // Tries 1 to 17 significant digits and keeps the first text that parses back to exactly the
    // same double; 0.1 stops at precision 1, and 17 digits are enough for any double, so the last
    // try always leaves a usable text in buffer.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    std::string text = buffer;
    // Python writes exponents as e+300 / 1e-07 and keeps plain digits up to 1e16.
    const size_t e = text.find('e');
    // %g switches to exponent form once the exponent reaches the precision, so 1000000 at
    // precision 1 prints as 1e+06.
    if (e != std::string::npos) {
        const int exponent = std::atoi(text.c_str() + e + 1);
        // Python prints these exponents in plain digits: 1e+06 is reprinted as
        // 1000000.00000000000000000, and then the trailing zeros and the point are removed to give
        // 1000000, the script's form after it drops '.0'.
        if (exponent >= -4 && exponent < 16) {
            std::snprintf(buffer, sizeof buffer, "%.17f", value);
            std::string fixed = buffer;
            while (fixed.back() == '0')
                fixed.pop_back();
            if (fixed.back() == '.')
                fixed.pop_back();
            text = fixed;
        } else {
            // Larger or smaller exponents keep the mantissa, and the exponent is rebuilt with an
            // explicit sign and at least two digits, as in 1e-05 or 1e+300.
            std::string mantissa = text.substr(0, e);
            char sign = exponent < 0 ? '-' : '+';
            std::snprintf(buffer, sizeof buffer, "%s%c%02d", "e", sign, std::abs(exponent));
            text = mantissa + buffer;
        }
    }
    return text;
}

std::vector<std::string> DumpWithTestReader(const SXlsWorkbook& book)
{
    // The built-ins are copied first so that a workbook format record with the same code replaces
    // them.
    std::map<uint16_t, std::string> formats = kBuiltIns;
    std::vector<uint16_t> xfFormats;
    for (const SXlsRecord& r : book.globals) {
        // This record holds a format code, a character count, an option byte whose bit 0 selects
        // two-byte characters, and then the characters.
        if (r.type == 0x041E) {
            const uint16_t code = Le16(r.body.data());
            const uint16_t count = Le16(r.body.data() + 2);
            const bool wide = r.body[4] & 1;
            std::u16string text;
            for (uint16_t i = 0; i < count; ++i)
                text += wide ? char16_t(Le16(&r.body[5 + 2 * i])) : char16_t(r.body[5 + i]);
            formats[code] = Utf8(text);
        } else if (r.type == 0x00E0) {
            // These records are collected in file order, so an XF index is a position in
            // xfFormats; the format code is read from body offset 2.
            xfFormats.push_back(Le16(r.body.data() + 2));
        }
    }
    // Code 0 reads as General whatever the map holds. An XF past the list, or a code with no
    // entry, gives a marker text, and that text then appears as a fmt line.
    auto formatOf = [&](uint16_t xf) -> std::string {
        if (xf >= xfFormats.size())
            return "<bad xf>";
        const uint16_t code = xfFormats[xf];
        const auto found = formats.find(code);
        return code == 0 ? "General" : found == formats.end() ? "<unknown format>" : found->second;
    };
    std::vector<std::string> out;
    for (const SXlsSheet& sheet : book.sheets) {
        std::vector<std::string> lines;
        for (const auto& [pos, cell] : sheet.cells) {
            const std::string at = std::to_string(pos.first) + " " + std::to_string(pos.second);
            // Formula cells are listed by the kind of their cached result. Blank cells print no
            // cell line but can still get a fmt line.
            switch (cell.kind == SXlsCell::Formula ? cell.result : cell.kind) {
            case SXlsCell::Number:
                lines.push_back("cell " + at + " n " + NumberText(cell.number));
                break;
            case SXlsCell::Text:
                lines.push_back("cell " + at + " s " + Utf8(cell.text));
                break;
            case SXlsCell::Boolean:
                lines.push_back("cell " + at + " b " + std::to_string(cell.code));
                break;
            case SXlsCell::Error:
                lines.push_back("cell " + at + " e " + std::to_string(cell.code));
                break;
            case SXlsCell::Blank:
            case SXlsCell::Formula:
                break;
            }
            const std::string format = formatOf(cell.xf);
            if (format != "General")
                lines.push_back("fmt " + at + " " + format);
        }
        for (const auto& m : sheet.merges)
            lines.push_back("merge " + std::to_string(m[0]) + " " + std::to_string(m[1]) + " " +
                            std::to_string(m[2]) + " " + std::to_string(m[3]));
        // A column-range record prints one colw line per column, from the first to the last
        // inclusive, each with the width from body offset 4. A row record prints a rowh line for
        // the row at offset 0, unless the height at offset 6 has bit 15 set.
        for (const SXlsRecord& r : sheet.records) {
            if (r.type == 0x007D) {
                for (uint16_t c = Le16(&r.body[0]); c <= Le16(&r.body[2]); ++c)
                    lines.push_back("colw " + std::to_string(c) + " " + std::to_string(Le16(&r.body[4])));
            } else if (r.type == 0x0208) {
                const uint16_t height = Le16(&r.body[6]);
                if (!(height & 0x8000))
                    lines.push_back("rowh " + std::to_string(Le16(&r.body[0])) + " " + std::to_string(height));
            }
        }
        // Sorted as plain strings, like the script's sorted(lines), so both sides put 'cell 10'
        // before 'cell 2'.
        std::sort(lines.begin(), lines.end());
        out.push_back("sheet " + Utf8(sheet.name));
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

std::optional<std::vector<std::string>> DumpWithXlrd(const std::filesystem::path& file, std::string* error)
{
    const auto output = RunXlrdScript(kXlrdScript, {file}, error);
    if (!output)
        return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(*output);
    // getline yields no empty line after the script's final newline, so the line count matches the
    // facts printed.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
