#pragma once

#include <cstdint>
#include <string>

// An owned copy of a record body followed by two zero bytes. Every read is
// bounded by the payload: a read that does not lie wholly inside it gives 0.
class CByteBuffer {
public:
    CByteBuffer() = default;
    CByteBuffer(const uint8_t* bytes, uint32_t length);
    CByteBuffer(const CByteBuffer& other);
    CByteBuffer& operator=(const CByteBuffer& other);
    virtual ~CByteBuffer();

    void SetData(const uint8_t* bytes, uint32_t length);

    // Payload length + 2 (the terminating zero bytes); 0 when empty.
    uint32_t GetSize() const { return m_nSize; }
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetPayloadSize() const { return m_nSize >= 2 ? m_nSize - 2 : 0; }

    uint8_t GetByte(uint32_t offset) const;
    uint16_t GetWord(uint32_t offset) const;
    uint32_t GetDWord(uint32_t offset) const;
    // The BIFF8 string at offset whose character count is countWidth (1 or 2)
    // bytes wide; empty when offset lies outside the block.
    std::u16string GetString(uint32_t offset, int countWidth) const;

private:
    void Free();
    bool Holds(uint32_t offset, uint32_t width) const;

    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
};
