#pragma once

#include "CFixedBody.h"

// A COLINFO record: the width and default format of a run of columns.
class CExcelRecordCOLINFO {
public:
    // body holds the 12 bytes of a COLINFO record.
    explicit CExcelRecordCOLINFO(const uint8_t* body) : m_body(body) {}
    CExcelRecordCOLINFO(const CExcelRecordCOLINFO&) = delete;
    CExcelRecordCOLINFO& operator=(const CExcelRecordCOLINFO&) = delete;
    virtual ~CExcelRecordCOLINFO() = default;

    uint16_t GetFirstColumn() const { return m_body.GetWord(0); }
    uint16_t GetLastColumn() const { return m_body.GetWord(2); }
    uint16_t GetXF() const { return m_body.GetWord(6); }
    // The width (in 1/256 of a character) as pixels of a 7-pixel character
    // with its padding: 263 units make 7 pixels.
    uint32_t GetWidthPixels() const { return uint32_t{m_body.GetWord(4)} * 7 / 263; }
    // The width field as it stands, in 1/256 of a character.
    uint16_t GetWidth() const { return m_body.GetWord(4); }
    // The width in characters, with its fraction.
    double GetWidthCharacters() const { return GetWidth() / 256.0; }

    static constexpr uint32_t kBodyLength = 12;

    CExcelRecordCOLINFO* m_pNext = nullptr;

private:
    CFixedBody<kBodyLength> m_body;
};
