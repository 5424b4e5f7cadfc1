#pragma once

#include "CFixedBody.h"

#include <string>

// A BOOLERR cell: a Boolean or an error value (body: row, column, XF, value
// byte, error flag byte).
class CExcelRecordBOOLERR {
public:
    // body holds the 8 bytes of a BOOLERR record.
    explicit CExcelRecordBOOLERR(const uint8_t* body) : m_body(body) {}
    CExcelRecordBOOLERR(const CExcelRecordBOOLERR&) = delete;
    CExcelRecordBOOLERR& operator=(const CExcelRecordBOOLERR&) = delete;
    virtual ~CExcelRecordBOOLERR() = default;

    uint16_t GetRow() const { return m_body.GetWord(0); }
    uint16_t GetColumn() const { return m_body.GetWord(2); }
    uint16_t GetXF() const { return m_body.GetWord(4); }
    uint8_t GetValue() const { return m_body.GetByte(6); }
    bool IsError() const { return m_body.GetByte(7) != 0; }
    // The error literal of an error, else "TRUE" or "FALSE".
    std::u16string GetText() const;

    static constexpr uint32_t kBodyLength = 8;

    CExcelRecordBOOLERR* m_pNext = nullptr;

private:
    CFixedBody<kBodyLength> m_body;
};
