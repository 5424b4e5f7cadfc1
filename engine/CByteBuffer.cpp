/*
 * Keeps an owned copy of a record body with two zero bytes after it. The numeric getters check
 * each read against the payload with Holds and give 0 when the read runs past it. GetString passes
 * the rest of the block, terminators included, to the UTF-16 string reader.
 */
#include "CByteBuffer.h"

#include "CDataReader.h"
#include "CExcelUTF16LE.h"

#include <cstring>

CByteBuffer::CByteBuffer(const uint8_t* bytes, uint32_t length)
{
    SetData(bytes, length);
}

// Members start as nullptr and 0, so the Free inside operator= has nothing to release here.
CByteBuffer::CByteBuffer(const CByteBuffer& other)
{
    *this = other;
}

CByteBuffer& CByteBuffer::operator=(const CByteBuffer& other)
{
    if (this != &other) {
        Free();
        if (other.m_pData) {
            m_pData = new uint8_t[other.m_nSize];
            std::memcpy(m_pData, other.m_pData, other.m_nSize);
            m_nSize = other.m_nSize;
        }
    }
    return *this;
}

CByteBuffer::~CByteBuffer()
{
    Free();
}

void CByteBuffer::Free()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
}

void CByteBuffer::SetData(const uint8_t* bytes, uint32_t length)
{
    Free();
    // The two extra zeros could push the size past 32 bits; for such a length the buffer is left
    // empty.
    const uint64_t total = uint64_t{length} + 2;
    if (total > UINT32_MAX)
        return;
    m_pData = new uint8_t[total];
    // With a null source but a nonzero length the payload is zero-filled, so reads still see
    // zeros.
    if (length > 0 && bytes)
        std::memcpy(m_pData, bytes, length);
    else if (length > 0)
        std::memset(m_pData, 0, length);
    m_pData[length] = 0;
    m_pData[length + 1] = 0;
    m_nSize = static_cast<uint32_t>(total);
}

bool CByteBuffer::Holds(uint32_t offset, uint32_t width) const
{
    // The sum is taken in 64 bits so an offset near 4 GiB cannot wrap round and pass the check.
    return m_pData && uint64_t{offset} + width <= GetPayloadSize();
}

uint8_t CByteBuffer::GetByte(uint32_t offset) const
{
    return Holds(offset, 1) ? m_pData[offset] : 0;
}

uint16_t CByteBuffer::GetWord(uint32_t offset) const
{
    return Holds(offset, 2) ? CDataReader().ReadWord(m_pData + offset) : 0;
}

uint32_t CByteBuffer::GetDWord(uint32_t offset) const
{
    return Holds(offset, 4) ? CDataReader().ReadDWord(m_pData + offset) : 0;
}

std::u16string CByteBuffer::GetString(uint32_t offset, int countWidth) const
{
    if (!m_pData || offset >= m_nSize)
        return {};
    return CExcelUTF16LE(m_pData + offset, m_nSize - offset, countWidth).GetText();
}
