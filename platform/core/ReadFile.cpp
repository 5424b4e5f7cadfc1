/*
 * Wraps a read-only descriptor of a regular file together with its size. Positional reads do not
 * move a shared offset, so ReadAt stays const.
 */
#include "ReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CReadFile::~CReadFile()
{
    Close();
}

bool CReadFile::Open(const std::filesystem::path& path)
{
    Close();
    int fd;
    // Retried on EINTR so a signal cannot fail the open.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // A folder opens for reading; its caller is told why it is refused.
        const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
        ::close(fd);
        // Set after close so close cannot overwrite it.
        errno = error;
        return false;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(info.st_size);
    return true;
}

void CReadFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

size_t CReadFile::ReadAt(uint64_t offset, void* buffer, size_t size) const
{
    if (m_fd < 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    // Repeats short reads, skipping EINTR. It returns fewer bytes than asked only at end of file
    // or on an error, and 0 when nothing is open.
    while (done < size) {
        ssize_t got = ::pread(m_fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
