#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A folder of its own for one test, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes bytes to name inside the folder and answers the full path.
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path m_path;
};

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);

// The folder of real-world sample files ($CORPUS_DIR, else the one beside
// the checkout), or empty when it is absent.
std::filesystem::path CorpusDir();
// Every .xls file of the corpus, sorted; empty when the corpus is absent.
std::vector<std::filesystem::path> CorpusFiles();

// Names of the files now in the process's private temp folder, but for the
// run's lock file.
std::vector<std::string> PrivateTempFiles();

// The id of a process that has ended and been reaped: no process has it now.
int GoneProcessId();
