#include "CUnicode.h"

#include "CDataReader.h"
#include "CExcelContinueRecordOffset.h"
#include "CFileIO.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kUniqueCountOffset = 8;
// The record header and the two string counts come before the strings.
constexpr size_t kStringsStart = 12;
constexpr uint8_t kWideChars = 0x01;
constexpr uint8_t kPhonetic = 0x04;
constexpr uint8_t kRichText = 0x08;
constexpr size_t kRunSize = 4;

// The shared-string data as it stood in the file: the merged bytes with
// each CONTINUE's held-back first byte put back where it was, and the
// positions at which CONTINUE bodies begin.
struct COriginalStream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> boundaries;
};

COriginalStream Unmerge(const std::vector<uint8_t>& merged, const CExcelContinueRecordOffsetList& offsets)
{
    COriginalStream stream;
    stream.bytes.reserve(merged.size() + static_cast<size_t>(std::max(offsets.m_nCount, 0)));
    size_t from = 0;
    for (const CExcelContinueRecordOffset* entry = offsets.m_pHead; entry; entry = entry->m_pNext) {
        // An entry out of order or beyond the data has no place to go back to.
        if (entry->m_nOffset < from || entry->m_nOffset > merged.size())
            continue;
        stream.bytes.insert(stream.bytes.end(), merged.begin() + static_cast<std::ptrdiff_t>(from),
                            merged.begin() + entry->m_nOffset);
        stream.boundaries.push_back(stream.bytes.size());
        stream.bytes.push_back(static_cast<uint8_t>(entry->m_nFirstByte));
        from = entry->m_nOffset;
    }
    stream.bytes.insert(stream.bytes.end(), merged.begin() + static_cast<std::ptrdiff_t>(from), merged.end());
    return stream;
}

// Rewrites the strings of the original stream one after the other. Inside a
// string's characters the first byte of a CONTINUE is the option byte that
// gives the width of the characters after it; anywhere else (a string's
// header, its runs, its phonetic block) it is data like any other byte.
class CSstRewriter {
public:
    explicit CSstRewriter(const COriginalStream& stream) : m_In(stream.bytes), m_Bounds(stream.boundaries)
    {
        m_Out.reserve(2 * m_In.size());
    }

    std::vector<uint8_t> Run()
    {
        const uint32_t unique = CDataReader().ReadDWord(m_In.data() + kUniqueCountOffset);
        m_Out.assign(m_In.begin(), m_In.begin() + kStringsStart);
        m_nPos = kStringsStart;
        for (uint32_t done = 0; done < unique && m_nPos < m_In.size(); ++done)
            if (!RewriteString())
                return std::move(m_Out); // the data ended inside that string
        m_Out.insert(m_Out.end(), m_In.begin() + static_cast<std::ptrdiff_t>(m_nPos), m_In.end());
        return std::move(m_Out);
    }

private:
    bool Has(size_t count) const { return count <= m_In.size() - m_nPos; }
    uint16_t Word(size_t at) const { return CDataReader().ReadWord(m_In.data() + at); }
    uint32_t DWord(size_t at) const { return CDataReader().ReadDWord(m_In.data() + at); }

    void PutWord(size_t at, uint16_t value)
    {
        m_Out[at] = static_cast<uint8_t>(value);
        m_Out[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    void PutDWord(size_t at, uint32_t value)
    {
        PutWord(at, static_cast<uint16_t>(value));
        PutWord(at + 2, static_cast<uint16_t>(value >> 16));
    }
    // Copies count bytes of plain data (runs, phonetic block).
    void CopyData(size_t count)
    {
        m_Out.insert(m_Out.end(), m_In.begin() + static_cast<std::ptrdiff_t>(m_nPos),
                     m_In.begin() + static_cast<std::ptrdiff_t>(m_nPos + count));
        m_nPos += count;
    }

    // One string, written with the counts of what the data really holds;
    // false when the data ends before the string does.
    bool RewriteString()
    {
        if (!Has(3))
            return false;
        const uint16_t count = Word(m_nPos);
        const uint8_t options = m_In[m_nPos + 2];
        m_nPos += 3;
        uint32_t runs = 0;
        uint32_t phonetic = 0;
        if ((options & kRichText) && !ReadField(2, runs))
            return false;
        if ((options & kPhonetic) && !ReadField(4, phonetic))
            return false;

        const size_t countAt = m_Out.size();
        m_Out.insert(m_Out.end(), {0, 0, options});
        const size_t runsAt = m_Out.size();
        if (options & kRichText)
            m_Out.insert(m_Out.end(), 2, 0);
        const size_t phoneticAt = m_Out.size();
        if (options & kPhonetic)
            m_Out.insert(m_Out.end(), 4, 0);

        const uint16_t written = CopyCharacters(count, (options & kWideChars) != 0);
        PutWord(countAt, written);
        if (written < count)
            return false;
        const size_t runBytes = std::min<uint64_t>(uint64_t{kRunSize} * runs, m_In.size() - m_nPos) / kRunSize * kRunSize;
        CopyData(runBytes);
        const size_t phoneticBytes = std::min<uint64_t>(phonetic, m_In.size() - m_nPos);
        CopyData(phoneticBytes);
        if (options & kRichText)
            PutWord(runsAt, static_cast<uint16_t>(runBytes / kRunSize));
        if (options & kPhonetic)
            PutDWord(phoneticAt, static_cast<uint32_t>(phoneticBytes));
        return runBytes == uint64_t{kRunSize} * runs && phoneticBytes == phonetic;
    }

    bool ReadField(size_t width, uint32_t& value)
    {
        if (!Has(width))
            return false;
        value = width == 2 ? Word(m_nPos) : DWord(m_nPos);
        m_nPos += width;
        return true;
    }

    // Writes up to count characters as UTF-16 and answers how many there were.
    uint16_t CopyCharacters(uint16_t count, bool wide)
    {
        while (m_nNextBound < m_Bounds.size() && m_Bounds[m_nNextBound] < m_nPos)
            ++m_nNextBound;
        uint16_t done = 0;
        while (done < count) {
            const bool atBound = m_nNextBound < m_Bounds.size();
            const size_t limit = atBound ? m_Bounds[m_nNextBound] : m_In.size();
            if (m_nPos == limit) {
                if (!atBound)
                    break;
                wide = (m_In[m_nPos] & kWideChars) != 0;
                ++m_nPos;
                ++m_nNextBound;
                continue;
            }
            const size_t width = wide ? 2 : 1;
            const size_t take = std::min<size_t>(count - done, (limit - m_nPos) / width);
            if (take == 0) {
                m_nPos = limit; // half a character before a CONTINUE: nothing to keep
                continue;
            }
            const auto from = m_In.begin() + static_cast<std::ptrdiff_t>(m_nPos);
            if (wide) {
                m_Out.insert(m_Out.end(), from, from + static_cast<std::ptrdiff_t>(2 * take));
            } else {
                for (size_t i = 0; i < take; ++i) {
                    m_Out.push_back(from[static_cast<std::ptrdiff_t>(i)]);
                    m_Out.push_back(0);
                }
            }
            m_nPos += take * width;
            done = static_cast<uint16_t>(done + take);
        }
        return done;
    }

    const std::vector<uint8_t>& m_In;
    const std::vector<size_t>& m_Bounds;
    std::vector<uint8_t> m_Out;
    size_t m_nPos = 0;
    size_t m_nNextBound = 0;
};

} // namespace

std::vector<uint8_t> CUnicode::Rebuild(const std::vector<uint8_t>& merged,
                                       const CExcelContinueRecordOffsetList& continueOffsets)
{
    if (merged.size() < kStringsStart || CDataReader().ReadDWord(merged.data() + kUniqueCountOffset) == 0)
        return merged;
    const COriginalStream stream = Unmerge(merged, continueOffsets);
    return CSstRewriter(stream).Run();
}

bool CUnicode::BuildSstSegments(const std::u16string& path, const CExcelContinueRecordOffsetList& continueOffsets)
{
    CFileIO io;
    std::vector<uint8_t> merged;
    if (!io.ReadAll(merged, path))
        return false;
    return io.WidenCopy(path, Rebuild(merged, continueOffsets));
}
