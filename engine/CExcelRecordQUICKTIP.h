#pragma once

#include "CByteBuffer.h"

// A QUICKTIP record: the tool tip of a hyperlink. Kept whole.
class CExcelRecordQUICKTIP {
public:
    // Counts one other cell.
    CExcelRecordQUICKTIP(const uint8_t* body, uint32_t length);
    CExcelRecordQUICKTIP(const CExcelRecordQUICKTIP&) = delete;
    CExcelRecordQUICKTIP& operator=(const CExcelRecordQUICKTIP&) = delete;
    virtual ~CExcelRecordQUICKTIP() = default;

    const CByteBuffer& GetBody() const { return m_body; }
    uint32_t GetLength() const { return m_body.GetPayloadSize(); }

    static constexpr uint32_t kMinBodyLength = 10;

    CExcelRecordQUICKTIP* m_pNext = nullptr;

private:
    CByteBuffer m_body;
};
