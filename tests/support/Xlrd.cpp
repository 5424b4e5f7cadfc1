/*
 * Finds a python3 that can import xlrd and runs test scripts with it, returning their combined
 * output. The probe result is cached, so XlrdAvailable and RunXlrdScript share a single check per
 * process.
 */
#include "Xlrd.h"

#include "TestFiles.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace {

// The first interpreter that has xlrd: the one on PATH, else Debian's own
// (python3-xlrd installs into it, and PATH may name another python3).
const std::string& XlrdPython()
{
    // A function-local static, so the probe runs once, on first use; an empty string means no
    // candidate could import xlrd.
    static const std::string python = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            const std::string probe = std::string(candidate) + " -c 'import xlrd' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0)
                return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

} // namespace

bool XlrdAvailable()
{
    return !XlrdPython().empty();
}

std::optional<std::string> RunXlrdScript(const std::string& script, const std::vector<std::filesystem::path>& files,
                                         std::string* error)
{
    if (!XlrdAvailable())
        return std::nullopt;
    const ScratchDir dir;
    const std::filesystem::path scriptPath = dir.path() / "xlrd_script.py";
    std::ofstream(scriptPath) << script;
    std::string command = XlrdPython() + " '" + scriptPath.string() + "'";
    for (const auto& file : files)
        command += " '" + file.string() + "'";
    // Merging stderr into the pipe lets a failing script's traceback reach error.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    // pclose gives a wait status, and only a normal exit with code 0 counts as success. The
    // scratch folder and the script are removed after this, when dir goes out of scope.
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error)
            *error = output;
        return std::nullopt;
    }
    return output;
}
