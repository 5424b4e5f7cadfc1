#pragma once

#include <filesystem>
#include <string>

// The process's private temporary folder: made once with mkdtemp (mode 0700)
// as "tqexcel-<process id>-XXXXXX" under $TMPDIR, or under /tmp when $TMPDIR
// is unset or unusable, and removed at exit with whatever it still holds (it
// holds copies of the user's data). The process holds a lock on the file
// kTempFolderLockName in it for as long as it runs.
// Returns an empty path when the folder cannot be made.
std::filesystem::path PrivateTempFolder();

// The file a run's folder holds from its start: the run's lock. Nothing
// else ever goes by this name.
inline constexpr char kTempFolderLockName[] = ".lock";

// Removes the private folders under root that earlier runs left behind when
// they were killed: only folders of this user whose lock can be taken (a
// folder without a lock file: named by a process that no longer exists). A
// running instance's folder is never touched, whatever its process id means
// here.
void RemoveLeftoverTempFolders(const std::filesystem::path& root);

// Creates a new file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600) and
// answers its descriptor, or -1 when the name exists, is a link, or the file
// cannot be made.
int CreateExclusiveFile(const std::filesystem::path& path);

// Writes all of data to fd, retrying short writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
