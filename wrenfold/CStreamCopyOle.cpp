#include "CStreamCopyOle.h"

#include "CInterfaceOle.h"
#include "TempFolder.h"

#include <unistd.h>

namespace {

// Large enough that a contiguous stream copies at memory speed, small enough
// to stay a modest buffer.
constexpr uint64_t kMaxRun = 1u << 20;

} // namespace

CStreamCopyOle::~CStreamCopyOle()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty() && !m_bKept) {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
}

bool CStreamCopyOle::Create(const std::filesystem::path& path)
{
    m_fd = CreateExclusiveFile(path);
    if (m_fd < 0)
        return false;
    m_path = path;
    return true;
}

uint32_t CStreamCopyOle::Append(uint64_t offset, uint32_t size)
{
    if (m_nRunSize > 0 && offset == m_nRunOffset + m_nRunSize && m_nRunSize + size <= kMaxRun) {
        m_nRunSize += size;
        return 0;
    }
    const uint32_t error = Flush();
    m_nRunOffset = offset;
    m_nRunSize = size;
    return error;
}

uint32_t CStreamCopyOle::Flush()
{
    if (m_nRunSize == 0)
        return 0;
    const size_t size = static_cast<size_t>(m_nRunSize);
    m_nRunSize = 0;
    if (m_buffer.size() < size)
        m_buffer.resize(size);
    // The ranges were checked against the size at open; a shorter read means
    // the file changed under us.
    if (m_source.ReadAt(m_nRunOffset, m_buffer.data(), size) != size)
        return eOleStreamBeyondEnd;
    if (!WriteAll(m_fd, m_buffer.data(), size))
        return eOleCannotCreateOutput;
    return 0;
}

uint32_t CStreamCopyOle::Commit()
{
    const uint32_t error = Flush();
    if (error != 0)
        return error;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return eOleCannotCreateOutput;
    m_bKept = true;
    return 0;
}
