#include "FuzzSupport.h"

#include "ParseState.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool FuzzInputUnchanged(const char* name, const uint8_t* data, size_t size)
{
    const int fd = ::open((Folder() / name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<uint8_t> bytes(size + 1);
    size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<size_t>(n);
    ::close(fd);
    return got == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

std::u16string FuzzUtf16(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (size_t k = 0; k < text.size(); ++k)
        text[k] = static_cast<char16_t>(data[2 * k] | (data[2 * k + 1] << 8));
    return text;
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
    bool empty = true;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec))
        empty = empty && entry.path().filename() == kTempFolderLockName;
    FuzzCheck(empty, "a file was left in the private temp folder");
    SetMessageSink(nullptr);
}
