/*
 * Works on whole files named by path: writes, copies, appends, reads whole or in part, deletes,
 * measures and replaces them. Every open goes through OpenNoFollow, so a path whose last component
 * is a symbolic link fails to open. Sources, read targets and append targets must also be regular
 * files. Descriptors live in CFd, so every return closes them. WriteFile and CopyFile delete a
 * destination they opened but could not finish.
 */
#include "CFileIO.h"

#include "TempFolder.h"
#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCopyBlock = 1 << 16;

// A descriptor closed on every path out of a call.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now and answers whether the close reported no error.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        // Setting m_fd to -1 first keeps the destructor from closing the descriptor again, even
        // when this close fails. Callers count a failed close as a failed write.
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

int OpenNoFollow(const std::u16string& path, int flags)
{
    int fd;
    do {
        // The open is retried after EINTR. O_CLOEXEC keeps the descriptor out of any program this
        // process executes.
        fd = ::open(PathFromText(path).c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The length of a regular file open at fd; -1 when it is not one.
int64_t RegularLength(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

bool ReadFully(int fd, uint8_t* buffer, size_t count, uint64_t offset)
{
    while (count > 0) {
        // pread may return fewer bytes than asked, so the loop moves buffer, count and offset on
        // by what came. A return of 0 means the file ended before count bytes, which is a failure.
        const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        count -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// Copies all of source's bytes to the descriptor.
bool CopyInto(const std::u16string& source, int destination)
{
    CFd in(OpenNoFollow(source, O_RDONLY));
    if (!in.IsOpen() || RegularLength(in.Get()) < 0)
        return false;
    std::vector<uint8_t> block(kCopyBlock);
    for (;;) {
        // The descriptor is fresh, so reading starts at offset 0. A return of 0 means end of file:
        // the copy is whole.
        const ssize_t got = ::read(in.Get(), block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(destination, block.data(), static_cast<size_t>(got)))
            return false;
    }
}

} // namespace

bool CFileIO::WriteFile(const uint8_t* bytes, const std::u16string& path, uint64_t count)
{
    CFd out(CreateExclusiveFile(PathFromText(path)));
    if (!out.IsOpen())
        return false;
    // A count of 0 writes nothing and still succeeds when the empty file closes cleanly. Null
    // bytes with a nonzero count fail.
    const bool written = (count == 0 || (bytes && WriteAll(out.Get(), bytes, count))) && out.Close();
    if (!written)
        DeleteFile(path); // a partial file would pass for the whole record
    return written;
}

bool CFileIO::CopyFile(const std::u16string& source, const std::u16string& destination)
{
    CFd out(CreateExclusiveFile(PathFromText(destination)));
    if (!out.IsOpen())
        return false;
    const bool copied = CopyInto(source, out.Get()) && out.Close();
    // This delete runs only after this call opened the destination, because a failed open returns
    // above.
    if (!copied)
        DeleteFile(destination);
    return copied;
}

bool CFileIO::AppendFile(const std::u16string& source, const std::u16string& destination)
{
    // There is no O_CREAT, so the destination must already exist. O_APPEND puts every write at its
    // end. A failed copy leaves the bytes already appended.
    CFd out(OpenNoFollow(destination, O_WRONLY | O_APPEND));
    if (!out.IsOpen() || RegularLength(out.Get()) < 0)
        return false;
    return CopyInto(source, out.Get()) && out.Close();
}

bool CFileIO::ReadAll(std::vector<uint8_t>& buffer, const std::u16string& path)
{
    buffer.clear();
    CFd in(OpenNoFollow(path, O_RDONLY));
    if (!in.IsOpen())
        return false;
    const int64_t length = RegularLength(in.Get());
    // An empty file counts as a failure, so success always yields at least one byte.
    if (length <= 0)
        return false;
    buffer.resize(static_cast<size_t>(length));
    if (!ReadFully(in.Get(), buffer.data(), buffer.size(), 0)) {
        buffer.clear();
        return false;
    }
    return true;
}

bool CFileIO::ReadAt(uint8_t* buffer, const std::u16string& path, uint64_t count, uint64_t offset)
{
    CFd in(OpenNoFollow(path, O_RDONLY));
    if (!in.IsOpen() || !buffer)
        return false;
    const int64_t length = RegularLength(in.Get());
    // The check is written so it cannot overflow. For example, length 100, offset 90 and count 20
    // give 20 > 10, so the call fails.
    if (length < 0 || offset > static_cast<uint64_t>(length) || count > static_cast<uint64_t>(length) - offset)
        return false;
    // Read into a scratch block so a failing read leaves the buffer alone.
    std::vector<uint8_t> scratch(static_cast<size_t>(count));
    if (!ReadFully(in.Get(), scratch.data(), scratch.size(), offset))
        return false;
    std::copy(scratch.begin(), scratch.end(), buffer);
    return true;
}

bool CFileIO::DeleteFile(const std::u16string& path)
{
    // A path that is already absent counts as deleted.
    return ::unlink(PathFromText(path).c_str()) == 0 || errno == ENOENT;
}

uint64_t CFileIO::GetLength(const std::u16string& path)
{
    CFd in(OpenNoFollow(path, O_RDONLY));
    if (!in.IsOpen())
        return 0;
    const int64_t length = RegularLength(in.Get());
    // Zero stands alike for an empty, missing, unopenable or non-regular file.
    return length > 0 ? static_cast<uint64_t>(length) : 0;
}

bool CFileIO::WidenCopy(const std::u16string& path, const std::vector<uint8_t>& rebuilt)
{
    // The new bytes are written in full beside path first, then rename puts them over path in one
    // step. Any failure leaves the old file in place.
    const std::u16string temp = path + u"Temp";
    if (!WriteFile(rebuilt.data(), temp, rebuilt.size()))
        return false;
    if (::rename(PathFromText(temp).c_str(), PathFromText(path).c_str()) != 0) {
        DeleteFile(temp);
        return false;
    }
    return true;
}
