#include "FuzzSupport.h"

#include "ParseState.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "Text.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Damaged inputs make the readers report a lot; writing it all to stderr
// would slow the fuzzer and bury its own report.
class CQuietMessageSink : public IMessageSink {
public:
    void ShowMessage(const std::u16string&, const std::u16string&, MessageIcon) override {}
    bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
};

CQuietMessageSink g_quiet;

struct FuzzFolder {
    std::filesystem::path path;

    FuzzFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string((base && *base) ? base : "/tmp") + "/tqexcel-fuzz-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        FuzzCheck(mkdtemp(buffer.data()) != nullptr, "cannot make the fuzzer's folder");
        path = buffer.data();
    }

    ~FuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Folder()
{
    static FuzzFolder folder;
    return folder.path;
}

} // namespace

void FuzzCheck(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::u16string WriteFuzzInput(const char* name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Folder() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FuzzCheck(fd >= 0, "cannot write the input file");
    const bool written = WriteAll(fd, data, size);
    ::close(fd);
    FuzzCheck(written, "cannot write the input file");
    return TextFromPath(path);
}

std::u16string FreshFuzzPath(const char* name)
{
    const std::filesystem::path path = Folder() / name;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return TextFromPath(path);
}

CFuzzRun::CFuzzRun()
{
    SetMessageSink(&g_quiet);
    g_bSkipParse.store(0);
    ResetParseCounters();
}

CFuzzRun::~CFuzzRun()
{
    std::error_code ec;
    const std::filesystem::path temp = PrivateTempFolder();
    FuzzCheck(temp.empty() || std::filesystem::is_empty(temp, ec), "a file was left in the private temp folder");
    SetMessageSink(nullptr);
}
