/*
 * Filesystem and process helpers for tests: a per-test temporary folder that deletes itself,
 * whole-file reads, lookup of the sample corpus, a listing of the private temp folder, and a
 * process id that is known to have exited.
 */
#include "TestFiles.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tqexcel-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern; the folder it creates is accessible only to its owner.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_path = buffer.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    auto full = m_path / name;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies every byte, whitespace included; a file that cannot be opened
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path CorpusDir()
{
    const char* exported = std::getenv("CORPUS_DIR");
    // An exported but empty CORPUS_DIR counts as unset.
    const std::filesystem::path dir = exported && *exported ? exported : DEFAULT_CORPUS_DIR;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec))
        return dir;
    return {};
}

std::vector<std::filesystem::path> CorpusFiles()
{
    std::vector<std::filesystem::path> files;
    auto dir = CorpusDir();
    if (dir.empty())
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".xls")
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> PrivateTempFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateTempFolder(), ec))
        if (entry.path().filename() != kTempFolderLockName)
            names.push_back(entry.path().filename().string());
    return names;
}

int GoneProcessId()
{
    const pid_t child = ::fork();
    // _exit ends the child at once, without running atexit handlers or flushing stdio buffers
    // copied from the parent.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}
