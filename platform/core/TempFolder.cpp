#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A new folder of mode 0700 under root; empty when it cannot be made. The
// process id names the folder's owner, so a later run can tell a killed run's
// leftovers from a running instance's folder.
std::filesystem::path MakeFolderUnder(const std::string& root)
{
    std::string pattern = root + "/tqexcel-" + std::to_string(::getpid()) + "-XXXXXX";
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
            std::filesystem::remove_all(path, ec);
    }
};

} // namespace

std::filesystem::path PrivateTempFolder()
{
    static PrivateFolder folder;
    return folder.path;
}

void RemoveLeftoverTempFolders(const std::filesystem::path& root)
{
    static const std::regex kName("tqexcel-([0-9]{1,9})-[A-Za-z0-9]{6}");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        struct stat info {};
        if (!std::regex_match(name, match, kName) || ::lstat(entry.path().c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        const auto owner = static_cast<pid_t>(std::stol(match[1].str()));
        if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        std::filesystem::remove_all(entry.path(), ec);
    }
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
