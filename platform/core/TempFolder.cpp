#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An open-file-description lock: it conflicts with every other descriptor,
// in this process too, is not released when another descriptor of the file
// closes, and holds across PID namespaces and on shared file systems.
bool TakeLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

struct PrivateFolder {
    std::filesystem::path path;
    int lock = -1;

    // Under $TMPDIR; under /tmp when it is unset or names no folder in which
    // one can be made (missing, read-only, not a folder).
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        if (base && *base)
            MakeUnder(base);
        if (path.empty())
            MakeUnder("/tmp");
    }

    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
        if (lock >= 0)
            ::close(lock);
    }

    // A new folder of mode 0700 under root, its lock taken; left empty when
    // it cannot be made. It is made under a name no clean-up looks at and
    // gets its real name only with its lock held, so no other run ever sees
    // it without one. The process id in the name tells a later run the owner
    // of a folder made before folders had locks.
    void MakeUnder(const std::string& root)
    {
        const std::string name = "tqexcel-" + std::to_string(::getpid()) + "-";
        std::string pattern = root + "/." + name + "XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return;
        const std::filesystem::path staged(buffer.data());
        const std::filesystem::path named =
            std::filesystem::path(root) / (name + staged.filename().string().substr(name.size() + 1));
        const int fd = ::open((staged / kTempFolderLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && TakeLock(fd) &&
            ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) == 0) {
            path = named;
            lock = fd;
            return;
        }
        if (fd >= 0)
            ::close(fd);
        std::error_code ec;
        std::filesystem::remove_all(staged, ec);
    }
};

// For a folder without a lock file: its owner, named by its process id, is
// gone.
bool OwnerIsGone(pid_t owner)
{
    return owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
}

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
        // A running instance holds its folder's lock; the lock is kept
        // while the folder goes.
        const int lock = ::open((entry.path() / kTempFolderLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        const bool abandoned = lock >= 0 ? TakeLock(lock)
                                         : errno == ENOENT &&
                                               OwnerIsGone(static_cast<pid_t>(std::stol(match[1].str())));
        if (abandoned)
            std::filesystem::remove_all(entry.path(), ec);
        if (lock >= 0)
            ::close(lock);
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
