#pragma once

#include <filesystem>
#include <string>

// The process's private temporary folder: made once with mkdtemp (mode 0700)
// under $TMPDIR, or under /tmp when $TMPDIR is unset or unusable, and removed
// at exit when it is empty.
// Returns an empty path when the folder cannot be made.
std::filesystem::path PrivateTempFolder();

// Creates a new file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600) and
// answers its descriptor, or -1 when the name exists, is a link, or the file
// cannot be made.
int CreateExclusiveFile(const std::filesystem::path& path);

// Writes all of data to fd, retrying short writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
