#pragma once

#include "CValueCellOrder.h"
#include "ReadFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CExcelData;
class CExcelWorkBook;
class CExcelWorkSheet;

// Reads every worksheet substream of the working file record by record and
// turns the cell records it knows into the sheets' record lists. Records of
// other kinds, or whose length does not fit their kind, are stepped over.
class CExcelWorkSheetParser {
public:
    CExcelWorkSheetParser();
    CExcelWorkSheetParser(const CExcelWorkSheetParser&) = delete;
    CExcelWorkSheetParser& operator=(const CExcelWorkSheetParser&) = delete;
    virtual ~CExcelWorkSheetParser();

    void SetFileName(const std::u16string& path) { m_strPath = path; }
    void SetData(CExcelData* data) { m_pData = data; }

    // Parses every sheet of every workbook; false when the working file is
    // empty or cannot be read, or the stop flag was seen.
    bool ParseAllSheets();
    // Parses one sheet from its start up to end (set by the caller); false
    // when the stop flag was seen.
    bool ParseSheet(CExcelWorkSheet* sheet);

    // The offset at which the sheet that starts at start ends: the start of
    // the next substream the BOF scan found, or the file length.
    uint64_t SheetEnd(uint64_t start, uint64_t fileLength) const;

private:
    struct Handler;
    static const Handler kHandlers[];
    static const Handler* FindHandler(uint16_t type, uint16_t length);
    // Whether the body at the current position has what the handler's
    // record needs beyond its length.
    bool HasShape(const Handler& handler, uint16_t length);

    // The record header at the current position, or a synthetic EOF when no
    // whole header lies before the end.
    void ReadRecordHeader(uint16_t& type, uint16_t& length);
    // count bytes at offset, or null when they do not lie wholly before the
    // end; valid until the next read.
    const uint8_t* ReadBytes(uint32_t count, uint64_t offset);
    // Loads the window with up to kWindowSize bytes of the file at offset;
    // false when fewer than need bytes can be had.
    bool LoadWindow(uint64_t offset, uint32_t need);

    void OnNumber(CExcelWorkSheet* sheet, uint16_t length);
    void OnRK(CExcelWorkSheet* sheet, uint16_t length);
    void OnMulRK(CExcelWorkSheet* sheet, uint16_t length);
    void OnFormula(CExcelWorkSheet* sheet, uint16_t length);
    void OnTable(CExcelWorkSheet* sheet, uint16_t length);
    void OnBlank(CExcelWorkSheet* sheet, uint16_t length);
    void OnMulBlank(CExcelWorkSheet* sheet, uint16_t length);
    void OnBoolErr(CExcelWorkSheet* sheet, uint16_t length);
    void OnColInfo(CExcelWorkSheet* sheet, uint16_t length);
    void OnRow(CExcelWorkSheet* sheet, uint16_t length);
    void OnQuickTip(CExcelWorkSheet* sheet, uint16_t length);
    void OnMergedCells(CExcelWorkSheet* sheet, uint16_t length);
    void OnLabelSST(CExcelWorkSheet* sheet, uint16_t length);
    void OnLabel(CExcelWorkSheet* sheet, uint16_t length);

    // The body of the STRING record at offset at, with the characters of
    // the CONTINUE records after it that the text runs on into (then as one
    // body of 16-bit characters); empty when it cannot be read.
    std::vector<uint8_t> ReadStringResult(uint64_t at, uint16_t length);

    const uint8_t* Body(uint16_t length) { return ReadBytes(length, m_nPosition + 4); }

    static constexpr uint32_t kWindowSize = 16384;

    uint64_t m_nEnd = 0;
    uint64_t m_nPosition = 0;
    uint64_t m_nWindowStart = 0;
    uint32_t m_nWindowLength = 0;
    std::unique_ptr<uint8_t[]> m_pWindow;
    CExcelData* m_pData = nullptr;
    // The workbook whose sheets are being parsed.
    CExcelWorkBook* m_pWorkBook = nullptr;
    std::u16string m_strPath;
    CReadFile m_file;
    // The value cells of the sheet being parsed, in file order.
    CValueCellOrder m_ValueOrder;
};
