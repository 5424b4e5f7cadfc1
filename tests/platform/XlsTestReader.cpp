/*
 * Parses a legacy .xls file without the server. ReadWorkbookStream takes the Workbook stream out
 * of the compound file by following its FAT, SplitRecords cuts that stream into typed records, and
 * ReadXls walks them. ReadXls first reads the globals up to the first EOF (sheet entries,
 * extern-sheet triples, shared strings), then each sheet's records from the BOF that its sheet
 * entry points at. ReadSstString decodes strings across CONTINUE boundaries through SSegments,
 * both for the shared-string table and for text formula results. Detected failures set the error
 * text through Fail and yield nullopt.
 */
#include "XlsTestReader.h"

#include <cstring>
#include <set>

namespace {

// Little-endian readers: the bytes 78 56 34 12 give 0x12345678 through Le32, which joins two Le16
// halves.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

// The sector number that ends a FAT chain; chain() stops when it reaches this value.
constexpr uint32_t kEnd = 0xFFFFFFFE;

// Writes the message only when the caller passed an error pointer, and returns false so that
// lambdas can end with return Fail(...).
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Reads one SST/CONTINUE string, moving across record boundaries where the
// characters run on (each continuation begins with a fresh option byte).
struct SSegments {
    // A string's first record followed by its CONTINUE records in order; index picks the current
    // record and pos is the byte offset inside it.
    std::vector<const SXlsRecord*> records;
    size_t index = 0;
    size_t pos = 0;
    // True only while the current record still holds n more bytes; it is false once index has
    // passed the last record.
    bool Need(size_t n) const { return index < records.size() && pos + n <= records[index]->body.size(); }
    const uint8_t* At() const { return records[index]->body.data() + pos; }
    // Moves to byte 0 of the next record; for a string in progress, that byte is a new option byte
    // and must be read before any characters.
    bool NextRecord()
    {
        ++index;
        pos = 0;
        return index < records.size();
    }
};

bool ReadSstString(SSegments& s, std::u16string& out)
{
    // A string header is never split: if the current record is used up exactly and another
    // follows, reading moves there, but a record with 1 or 2 bytes left fails.
    if (!s.Need(3) && !(s.index + 1 < s.records.size() && s.pos == s.records[s.index]->body.size() && s.NextRecord()))
        return false;
    if (!s.Need(3))
        return false;
    // count is in characters, not bytes; bit 0 of the option byte selects two-byte characters.
    const uint16_t count = Le16(s.At());
    uint8_t flags = s.At()[2];
    s.pos += 3;
    if (flags & 0x0C)
        return false; // the server writes neither rich text nor phonetic data
    out.clear();
    // When a record ends mid-string, the width can change. A 10-character string with 6 one-byte
    // characters at the end of a record can go on with option byte 01 and 4 two-byte characters.
    while (out.size() < count) {
        const size_t charSize = (flags & 1) ? 2 : 1;
        if (!s.Need(charSize)) {
            if (!s.NextRecord() || !s.Need(1))
                return false;
            flags = s.At()[0];
            s.pos += 1;
            continue;
        }
        out += charSize == 2 ? char16_t(Le16(s.At())) : char16_t(s.At()[0]);
        s.pos += charSize;
    }
    return true;
}

// The cached result of the FORMULA record at k: a number, or a kind byte
// with FF FF at the end; a text result in the STRING record that follows
// (after an ARRAY or SHRFMLA record), continued in CONTINUE records.
bool ReadFormulaResult(const std::vector<SXlsRecord>& records, size_t k, SXlsCell& cell)
{
    // The 8-byte result starts at body offset 6, after the row, column and XF fields.
    const uint8_t* result = &records[k].body[6];
    if (result[6] != 0xFF || result[7] != 0xFF) {
        cell.result = SXlsCell::Number;
        // The 8 bytes are copied unchanged into the double.
        std::memcpy(&cell.number, result, 8);
        return true;
    }
    switch (result[0]) {
    case 1:
    case 2:
        // Boolean and error results keep their value in the third result byte.
        cell.result = result[0] == 1 ? SXlsCell::Boolean : SXlsCell::Error;
        cell.code = result[2];
        return true;
    case 3:
        // Kind 3 gives a text result with no characters, so cell.text stays empty.
        cell.result = SXlsCell::Text;
        return true;
    case 0:
        break;
    default:
        // An unknown kind byte makes ReadXls fail with "formula result unreadable".
        return false;
    }
    cell.result = SXlsCell::Text;
    size_t at = k + 1;
    while (at < records.size() && (records[at].type == 0x0221 || records[at].type == 0x04BC))
        ++at;
    if (at == records.size() || records[at].type != 0x0207)
        return false;
    // The STRING body starts with the same count and option header as a shared string, so
    // ReadSstString reads it, including any CONTINUE records after it.
    SSegments s;
    s.records.push_back(&records[at]);
    for (size_t c = at + 1; c < records.size() && records[c].type == 0x003C; ++c)
        s.records.push_back(&records[c]);
    return ReadSstString(s, cell.text);
}

// Reads a byte count and an option byte, then the characters. It returns an empty text when the
// header does not fit, and stops early rather than failing when the characters run past the body.
std::u16string ShortString(const std::vector<uint8_t>& body, size_t at)
{
    std::u16string text;
    if (at + 2 > body.size())
        return text;
    const uint8_t count = body[at];
    const bool wide = body[at + 1] & 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t p = at + 2 + i * (wide ? 2 : 1);
        if (p + (wide ? 2 : 1) > body.size())
            break;
        text += wide ? char16_t(Le16(&body[p])) : char16_t(body[p]);
    }
    return text;
}

} // namespace

std::optional<std::vector<uint8_t>> ReadWorkbookStream(const std::vector<uint8_t>& file, std::string* error)
{
    static const uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The file must hold at least the 512-byte header and start with the compound-file signature.
    if (file.size() < 512 || std::memcmp(file.data(), kSig, 8) != 0) {
        Fail(error, "not a compound file");
        return std::nullopt;
    }
    // A sector shift of 9 means 512-byte sectors. Sector s then starts at byte 512 + 512·s, so
    // sector 3 starts at 2048.
    if (Le16(&file[30]) != 9 || (file.size() - 512) % 512 != 0) {
        Fail(error, "sector size is not 512 or the file is not whole sectors");
        return std::nullopt;
    }
    const uint32_t sectors = static_cast<uint32_t>((file.size() - 512) / 512);
    auto sector = [&](uint32_t s) { return file.data() + 512 + size_t(s) * 512; };
    // FAT sector list from the header and the DIFAT chain.
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = Le32(&file[44]);
    // The header lists up to 109 FAT sector numbers from offset 76. Any more come from DIFAT
    // sectors, each holding 127 numbers and linking to the next one through its last 4 bytes.
    for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(Le32(&file[76 + 4 * i]));
    uint32_t difat = Le32(&file[68]);
    std::set<uint32_t> seen;
    // The seen set ends a DIFAT chain that loops, and a link that points outside the file also
    // ends it.
    while (fatSectors.size() < fatCount && difat < sectors && seen.insert(difat).second) {
        for (uint32_t i = 0; i < 127 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Le32(sector(difat) + 4 * i));
        difat = Le32(sector(difat) + 508);
    }
    std::vector<uint32_t> fat;
    for (uint32_t s : fatSectors) {
        if (s >= sectors) {
            Fail(error, "FAT sector out of file");
            return std::nullopt;
        }
        // Each FAT sector gives 128 entries, and fat[s] is the sector that follows s.
        for (uint32_t i = 0; i < 128; ++i)
            fat.push_back(Le32(sector(s) + 4 * i));
    }
    // Appends 512 bytes per sector until kEnd. A sector outside the file or the FAT, or one
    // visited twice, fails the chain, so a cyclic chain cannot loop forever.
    auto chain = [&](uint32_t start, std::vector<uint8_t>& out) {
        std::set<uint32_t> visited;
        for (uint32_t s = start; s != kEnd;) {
            if (s >= sectors || s >= fat.size() || !visited.insert(s).second)
                return Fail(error, "broken sector chain");
            out.insert(out.end(), sector(s), sector(s) + 512);
            s = fat[s];
        }
        return true;
    };
    std::vector<uint8_t> dir;
    // The directory chain starts at the sector given at header offset 48.
    if (!chain(Le32(&file[48]), dir))
        return std::nullopt;
    for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
        const uint16_t nameBytes = Le16(&dir[e + 64]);
        std::u16string name;
        // Names are UTF-16 in the first 64 bytes, and the byte length at offset 64 counts the
        // terminator; i + 2 < nameBytes drops it, so "Workbook" with length 18 reads 8 characters.
        for (size_t i = 0; i + 2 < nameBytes && i < 64; i += 2)
            name += char16_t(Le16(&dir[e + i]));
        // Type byte 66 must mark entry 0 as the root.
        if (e == 0 && (name != u"Root Entry" || dir[e + 66] != 5)) {
            Fail(error, "directory entry 0 is not the root");
            return std::nullopt;
        }
        if (name == u"Workbook" && dir[e + 66] == 2) {
            const uint32_t size = Le32(&dir[e + 120]);
            // Streams below the cutoff at header offset 56 are stored in the mini stream, which
            // chain() does not read, so these are refused.
            if (size < Le32(&file[56])) {
                Fail(error, "workbook stream below the mini-stream cutoff");
                return std::nullopt;
            }
            std::vector<uint8_t> stream;
            if (!chain(Le32(&dir[e + 116]), stream))
                return std::nullopt;
            if (stream.size() < size) {
                Fail(error, "stream chain shorter than its size");
                return std::nullopt;
            }
            // chain() returns whole sectors; the tail past the recorded size is cut off.
            stream.resize(size);
            return stream;
        }
    }
    Fail(error, "no Workbook stream");
    return std::nullopt;
}

std::vector<SXlsRecord> SplitRecords(const std::vector<uint8_t>& stream, std::string* error)
{
    std::vector<SXlsRecord> records;
    size_t pos = 0;
    // Fewer than 4 bytes left ends the walk without an error.
    while (pos + 4 <= stream.size()) {
        const uint16_t type = Le16(&stream[pos]);
        const uint16_t size = Le16(&stream[pos + 2]);
        if (type == 0 && size == 0)
            break; // padding after the last substream
        // A body may be at most 8224 bytes. On failure the list comes back empty with error set,
        // and ReadXls tells this apart from a valid empty list by checking the error text.
        if (pos + 4 + size > stream.size() || size > 8224) {
            Fail(error, "record runs past the stream or is too long");
            return {};
        }
        records.push_back({type, std::vector<uint8_t>(stream.begin() + long(pos) + 4,
                                                      stream.begin() + long(pos) + 4 + size)});
        pos += 4 + size;
    }
    return records;
}

std::optional<SXlsWorkbook> ReadXls(const std::vector<uint8_t>& file, std::string* error)
{
    const auto stream = ReadWorkbookStream(file, error);
    if (!stream)
        return std::nullopt;
    SXlsWorkbook book;
    // A local error string is used because the caller's pointer may be null, and the empty result
    // alone does not show a failure.
    std::string splitError;
    const auto records = SplitRecords(*stream, &splitError);
    if (!splitError.empty()) {
        Fail(error, splitError);
        return std::nullopt;
    }
    // Globals up to the first EOF.
    size_t i = 0;
    // The stream offset of each record header, used to match sheet entries: bodies of 16 and 8
    // bytes put the records at 0, 20 and 32.
    std::vector<uint32_t> recordOffsets;
    {
        size_t off = 0;
        for (const auto& r : records) {
            recordOffsets.push_back(static_cast<uint32_t>(off));
            off += 4 + r.body.size();
        }
    }
    for (; i < records.size(); ++i) {
        const SXlsRecord& r = records[i];
        // Every global record, the EOF included, is copied into book.globals.
        book.globals.push_back(r);
        if (r.type == 0x000A)
            break;
        if (r.type == 0x0085) {
            SXlsSheet sheet;
            // A sheet entry holds the stream offset of the sheet's BOF at body offset 0 and a
            // short-string name at offset 6.
            sheet.offset = Le32(r.body.data());
            sheet.name = ShortString(r.body, 6);
            book.sheets.push_back(sheet);
        } else if (r.type == 0x0017) {
            const uint16_t count = Le16(r.body.data());
            // A count followed by 6-byte triples; reading stops at the end of the body even if
            // count claims more.
            for (size_t k = 0; k < count && 2 + 6 * (k + 1) <= r.body.size(); ++k) {
                const uint8_t* p = r.body.data() + 2 + 6 * k;
                book.externSheets.push_back({Le16(p), Le16(p + 2), Le16(p + 4)});
            }
        } else if (r.type == 0x00FC) {
            SSegments s;
            s.records.push_back(&r);
            for (size_t k = i + 1; k < records.size() && records[k].type == 0x003C; ++k)
                s.records.push_back(&records[k]);
            if (r.body.size() < 8) {
                Fail(error, "short SST");
                return std::nullopt;
            }
            // After the 8-byte header, which holds the unique-string count at offset 4, the
            // strings run on into the CONTINUE records that follow; one unreadable string fails
            // the whole read.
            const uint32_t unique = Le32(r.body.data() + 4);
            s.pos = 8;
            for (uint32_t k = 0; k < unique; ++k) {
                std::u16string text;
                if (!ReadSstString(s, text)) {
                    Fail(error, "SST string " + std::to_string(k) + " unreadable");
                    return std::nullopt;
                }
                book.sst.push_back(text);
            }
        }
    }
    for (SXlsSheet& sheet : book.sheets) {
        size_t k = 0;
        // Each sheet is found by a linear scan for the record whose offset equals the entry's
        // value, and that record must be a BOF.
        while (k < records.size() && recordOffsets[k] != sheet.offset)
            ++k;
        if (k == records.size() || records[k].type != 0x0809) {
            Fail(error, "BOUNDSHEET offset does not point at a BOF");
            return std::nullopt;
        }
        // Everything after the BOF, up to but not including the next EOF, is copied into
        // sheet.records.
        for (++k; k < records.size() && records[k].type != 0x000A; ++k) {
            const SXlsRecord& r = records[k];
            sheet.records.push_back(r);
            const auto& b = r.body;
            auto key = [&] { return std::make_pair<uint32_t, uint32_t>(Le16(&b[0]), Le16(&b[2])); };
            SXlsCell cell;
            // xf is read only when the body holds at least 6 bytes; otherwise it stays 0.
            if (b.size() >= 6)
                cell.xf = Le16(&b[4]);
            switch (r.type) {
            case 0x0203:
                cell.kind = SXlsCell::Number;
                std::memcpy(&cell.number, &b[6], 8);
                // Cells are stored by (row, column) from body offsets 0 and 2, so a later record
                // at the same place replaces an earlier one.
                sheet.cells[key()] = cell;
                break;
            case 0x00FD: {
                cell.kind = SXlsCell::Text;
                const uint32_t index = Le32(&b[6]);
                // An index past the table gives marker text rather than a failure.
                cell.text = index < book.sst.size() ? book.sst[index] : u"<bad sst index>";
                sheet.cells[key()] = cell;
                break;
            }
            case 0x0205:
                // Byte 7 chooses error when nonzero and boolean otherwise; the value is byte 6.
                cell.kind = b[7] ? SXlsCell::Error : SXlsCell::Boolean;
                cell.code = b[6];
                sheet.cells[key()] = cell;
                break;
            case 0x0201:
                sheet.cells[key()] = cell;
                break;
            // The row, the first column, one XF per column, and the last column in the final two
            // bytes; first 2 and last 4 read XFs at bytes 4, 6 and 8.
            case 0x00BE: {
                const uint16_t first = Le16(&b[2]);
                const uint16_t last = Le16(&b[b.size() - 2]);
                for (uint16_t c = first; c <= last; ++c) {
                    cell.xf = Le16(&b[4 + 2 * (c - first)]);
                    sheet.cells[{Le16(&b[0]), c}] = cell;
                }
                break;
            }
            case 0x0006: {
                cell.kind = SXlsCell::Formula;
                cell.formulaOptions = Le16(&b[14]);
                const uint16_t cce = Le16(&b[20]);
                // The options are at offset 14 and the token length at offset 20, with the tokens
                // from byte 22; k indexes the full record list so that a STRING record after the
                // formula can be found.
                cell.tokens.assign(b.begin() + 22, b.begin() + 22 + cce);
                if (!ReadFormulaResult(records, k, cell)) {
                    Fail(error, "formula result unreadable");
                    return std::nullopt;
                }
                sheet.cells[key()] = cell;
                break;
            }
            case 0x00E5: {
                const uint16_t count = Le16(&b[0]);
                for (uint16_t m = 0; m < count; ++m) {
                    const uint8_t* p = b.data() + 2 + 8 * m;
                    // Each range is stored as r1, r2, c1, c2 as written, and DumpWithTestReader
                    // prints them unchanged.
                    sheet.merges.push_back({Le16(p), Le16(p + 2), Le16(p + 4), Le16(p + 6)});
                }
                break;
            }
            default:
                break;
            }
        }
    }
    return book;
}
