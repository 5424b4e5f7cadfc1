#include "CBlockReader.h"

#include <algorithm>
#include <cstring>

bool CBlockReader::Fill(uint64_t offset)
{
    if (offset >= m_nBlockStart && offset - m_nBlockStart < m_Block.size())
        return true;
    if (offset >= Size())
        return false;
    // The block never reaches past the end of the file, so a small file
    // costs a small block and no block is cleared only to be shrunk again.
    m_Block.resize(static_cast<size_t>(std::min<uint64_t>(kBlockSize, Size() - offset)));
    const size_t got = m_File.ReadAt(offset, m_Block.data(), m_Block.size());
    m_Block.resize(got);
    m_nBlockStart = offset;
    return got > 0;
}

size_t CBlockReader::Read(uint64_t offset, uint8_t* buffer, size_t count)
{
    size_t done = 0;
    while (done < count && Fill(offset + done)) {
        const size_t inBlock = static_cast<size_t>(offset + done - m_nBlockStart);
        const size_t take = std::min(count - done, m_Block.size() - inBlock);
        std::memcpy(buffer + done, m_Block.data() + inBlock, take);
        done += take;
    }
    return done;
}

bool CBlockReader::ReadWord(uint64_t offset, uint16_t& value)
{
    uint8_t bytes[2];
    if (Read(offset, bytes, 2) != 2)
        return false;
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}
