#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small reader for the tests, written from the compound-file and BIFF8
// layouts and independent of the server: it finds the "Workbook" stream and
// walks its records.
struct SXlsRecord {
    uint16_t type = 0;
    std::vector<uint8_t> body;
};

struct SXlsCell {
    enum Kind { Blank, Number, Text, Boolean, Error, Formula } kind = Blank;
    // A formula's cached result: its kind, and the value in number, text or code.
    Kind result = Blank;
    double number = 0;
    std::u16string text;
    uint8_t code = 0;
    uint16_t xf = 0;
    std::vector<uint8_t> tokens; // formula tokens
    uint16_t formulaOptions = 0;
};

struct SXlsSheet {
    std::u16string name;
    uint32_t offset = 0;
    std::map<std::pair<uint32_t, uint32_t>, SXlsCell> cells;
    std::vector<std::vector<uint16_t>> merges; // r1, r2, c1, c2
    std::vector<SXlsRecord> records;
};

struct SXlsWorkbook {
    std::vector<SXlsRecord> globals;
    std::vector<std::u16string> sst;
    std::vector<SXlsSheet> sheets;
    std::vector<std::vector<uint16_t>> externSheets; // supbook, first, last
};

// The "Workbook" stream of a compound file; nothing when it is not there.
std::optional<std::vector<uint8_t>> ReadWorkbookStream(const std::vector<uint8_t>& file, std::string* error);
// Records of a stream; CONTINUE records stay separate.
std::vector<SXlsRecord> SplitRecords(const std::vector<uint8_t>& stream, std::string* error);
std::optional<SXlsWorkbook> ReadXls(const std::vector<uint8_t>& file, std::string* error);
