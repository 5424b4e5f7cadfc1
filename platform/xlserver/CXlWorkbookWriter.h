#pragma once

#include "CXlBook.h"
#include "CXlRecordWriter.h"

#include <cstdint>
#include <vector>

// Turns the model into the bytes of a BIFF8 "Workbook" stream: the globals
// substream, then one worksheet substream per sheet in order.
class CXlWorkbookWriter {
public:
    explicit CXlWorkbookWriter(const CXlBook& book) : m_book(book) {}

    // Writes the stream through sink a megabyte or so at a time, so that a
    // large workbook is never held whole; its size goes to streamSize.
    // False when a record came out with a size other than it promised or
    // the sink failed.
    bool Write(const XlStreamSink& sink, size_t& streamSize);

private:
    // Lists the cell formats some cell, row or column shows and the fonts
    // they use, with their BIFF indexes: only those are written.
    void IndexStyles();
    // The BIFF index of a model cell format (after the 15 style formats) and
    // of a model font (BIFF has no font 4).
    uint16_t BiffXfIndex(uint16_t modelXf) const { return m_xfIndex[modelXf]; }
    uint16_t BiffFontIndex(uint16_t modelFont) const { return m_fontIndex[modelFont]; }
    // Lists the strings some cell still shows, in the order they go into
    // the SST.
    void IndexStrings();
    // Hands what w holds to the sink once it is a megabyte or more.
    void FlushWhenFull(CXlRecordWriter& w);
    void WriteGlobals(CXlRecordWriter& w, std::vector<size_t>& sheetOffsetFields);
    void WriteFonts(CXlRecordWriter& w);
    void WriteXfs(CXlRecordWriter& w);
    // The workbook's colours, when they are its own.
    void WritePalette(CXlRecordWriter& w);
    void WriteSst(CXlRecordWriter& w);
    void WriteSheet(CXlRecordWriter& w, const CXlSheet& sheet, bool active);
    void WriteColumns(CXlRecordWriter& w, const CXlSheet& sheet);
    void WriteRowBlock(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t firstRow, uint32_t endRow);
    void WriteCell(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t row, const SXlCell& cell);
    void WriteFormula(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t row, const SXlCell& cell);

    const CXlBook& m_book;
    const XlStreamSink* m_sink = nullptr;
    bool m_sinkFailed = false;
    std::vector<uint16_t> m_usedFormats; // model formats written, in order
    std::vector<uint16_t> m_usedFonts;   // model fonts written after font 0
    std::vector<uint16_t> m_xfIndex;     // model format -> BIFF XF index
    std::vector<uint16_t> m_fontIndex;   // model font -> BIFF font index
    std::vector<uint32_t> m_sstIndex; // pool index -> SST index
    uint32_t m_sstTotal = 0;
    std::vector<uint32_t> m_sstUsed;
};
