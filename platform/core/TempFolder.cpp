#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// A new folder of mode 0700 under root; empty when it cannot be made.
std::filesystem::path MakeFolderUnder(const std::string& root)
{
    std::string pattern = root + "/tqexcel-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::filesystem::path(buffer.data()) : std::filesystem::path();
}

struct PrivateFolder {
    std::filesystem::path path;

    // Under $TMPDIR; under /tmp when it is unset or names no folder in which
    // one can be made (missing, read-only, not a folder).
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        if (base && *base)
            path = MakeFolderUnder(base);
        if (path.empty())
            path = MakeFolderUnder("/tmp");
    }

    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove(path, ec); // only succeeds when empty
    }
};

} // namespace

std::filesystem::path PrivateTempFolder()
{
    static PrivateFolder folder;
    return folder.path;
}

int CreateExclusiveFile(const std::filesystem::path& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
