#pragma once

#include <cstdint>
#include <vector>

// Sound BIFF8 fixtures built record by record, for the fuzzers' seeds and
// for the context some targets render against.

// A Workbook stream: globals with every kind of record the walk builds from
// (fonts, formats, cell formats, a style, a palette, three BOUNDSHEETs,
// SUPBOOK, EXTERNSHEET, a NAME, shared strings running on into a CONTINUE),
// then two worksheets with number, text, RK, MULRK, blank, Boolean and
// formula cells, a merged range, column and row formats and a shared and an
// array formula, the first holding an embedded chart.
std::vector<uint8_t> SeedWorkbookStream();
// Globals with shared strings and one empty worksheet.
std::vector<uint8_t> SeedSmallStream();
// A compound file holding the stream as "Workbook" (with a second stream
// when withExtra is set).
std::vector<uint8_t> SeedCompoundFile(const std::vector<uint8_t>& workbook, bool withExtra);
// The parsed-expression bytes of the first worksheet's formula:
// =A1*2+SUM(A1:B2), token length first.
std::vector<uint8_t> SeedFormulaTokens();
