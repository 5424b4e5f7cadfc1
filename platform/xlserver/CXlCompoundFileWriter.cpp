/*
 * Produces a compound file holding one stream, which goes to disk while it is being made. Build
 * lays out the bytes around the stream: a header sector before it, and after the stream's sectors
 * the padding, one directory sector, the FAT sectors and any DIFAT sectors. The FAT chains the
 * stream's sectors in order. Save has produce write the stream from byte 512 on, then writes the
 * head at 0 and the tail right after the stream's last byte. WriteFileAtomically runs all of this
 * under a temporary name and renames the file over the destination only on success.
 */
#include "CXlCompoundFileWriter.h"

#include "Guid.h"
#include "TempFolder.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace {

// Special values of FAT and DIFAT entries: free, end of chain, FAT sector and DIFAT sector;
// kNoStream fills unused directory links.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kHeaderDifatSlots = 109;
// 128 four-byte sector numbers fit in one sector.
constexpr uint32_t kIdsPerSector = CXlCompoundFileWriter::kSectorSize / 4;
constexpr uint32_t kDirEntrySize = 128;

// Little-endian stores into a buffer sized beforehand; at must leave room for the value.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rounds up: 4096 bytes is 8 sectors, 4097 is 9.
uint32_t SectorsFor(uint64_t bytes)
{
    return static_cast<uint32_t>((bytes + CXlCompoundFileWriter::kSectorSize - 1) /
                                 CXlCompoundFileWriter::kSectorSize);
}

// Fills one 128-byte directory entry: the UTF-16 name and its byte length counting the terminator
// ("Root Entry" gives 22), the type, no left or right sibling, the child, the first sector and the
// size.
void DirEntry(std::vector<uint8_t>& b, size_t at, const std::u16string& name, uint8_t type, uint32_t child,
              uint32_t start, uint32_t size)
{
    for (size_t i = 0; i < name.size(); ++i)
        Put16(b, at + 2 * i, name[i]);
    Put16(b, at + 64, static_cast<uint16_t>(2 * (name.size() + 1)));
    b[at + 66] = type;
    b[at + 67] = 1; // black
    Put32(b, at + 68, kNoStream);
    Put32(b, at + 72, kNoStream);
    Put32(b, at + 76, child);
    Put32(b, at + 116, start);
    Put32(b, at + 120, size);
}

// Writes all of data at offset of the file, whatever the file's position.
bool WriteAllAt(int fd, uint64_t offset, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // pwrite leaves the file position alone, so the sink can write at any offset in any order.
        const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, so the loop cannot spin forever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return true;
}

} // namespace

bool CXlCompoundFileWriter::Build(const std::u16string& streamName, size_t streamSize, SLayout& layout)
{
    // Thirty-one characters plus the terminator fill the entry's 64-byte name field.
    if (streamName.empty() || streamName.size() > 31 || streamSize > 0x7FFFFFFFu)
        return false;
    // A shorter stream is padded up to the cutoff so it lives in regular
    // sectors and no mini stream is needed.
    const auto storedSize = static_cast<uint32_t>(std::max<size_t>(streamSize, kMiniStreamCutoff));
    const uint32_t dataSectors = SectorsFor(storedSize);
    // Layout: stream sectors, one directory sector, FAT sectors, DIFAT sectors.
    uint32_t fatSectors = 1;
    uint32_t difatSectors = 0;
    while (true) {
        const uint32_t total = dataSectors + 1 + fatSectors + difatSectors;
        const uint32_t neededFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // The header holds the first 109 FAT sector numbers. Each DIFAT sector holds 127 more plus
        // a link to the next, so this is the rounded-up count for the rest.
        const uint32_t neededDifat =
            neededFat > kHeaderDifatSlots ? (neededFat - kHeaderDifatSlots + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                          : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // Sector numbers count from the sector after the header, so the stream starts at sector 0 and
    // the directory follows it.
    const uint32_t dirSector = dataSectors;
    const uint32_t firstFat = dirSector + 1;
    const uint32_t firstDifat = firstFat + fatSectors;

    std::vector<uint8_t>& head = layout.head;
    head.assign(kSectorSize, 0);
    static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(head.data(), kSignature, sizeof kSignature);
    Put16(head, 24, 0x003E);
    Put16(head, 26, 0x0003);
    Put16(head, 28, 0xFFFE);
    Put16(head, 30, 9);
    Put16(head, 32, 6);
    Put32(head, 44, fatSectors);
    Put32(head, 48, dirSector);
    Put32(head, 56, kMiniStreamCutoff);
    Put32(head, 60, kEndOfChain);
    Put32(head, 64, 0);
    Put32(head, 68, difatSectors ? firstDifat : kEndOfChain);
    Put32(head, 72, difatSectors);
    // Header slots name the first FAT sectors in order; unused slots are marked free.
    for (uint32_t i = 0; i < kHeaderDifatSlots; ++i)
        Put32(head, 76 + 4 * i, i < fatSectors ? firstFat + i : kFreeSect);

    // The tail starts where the stream ends: padding, then the sectors from
    // the directory on.
    std::vector<uint8_t>& tail = layout.tail;
    // Bytes from the stream's end to its last sector's end: 20 sectors minus 10000 bytes gives
    // 240, and a 100-byte stream stored as 4096 bytes gets 3996.
    const size_t padding = size_t(dataSectors) * kSectorSize - streamSize;
    tail.assign(padding + kSectorSize * (size_t(1) + fatSectors + difatSectors), 0);
    // Gives the offset in tail of a sector from dirSector on: with padding 240 and dirSector 20,
    // sector 21 (the first FAT sector) starts at 752.
    auto sectorAt = [&](uint32_t sector) { return padding + kSectorSize * size_t(sector - dirSector); };

    const size_t dir = sectorAt(dirSector);
    // The root's child is entry 1, the stream. The root has no mini stream, so its start is end of
    // chain and its size 0. The stream starts at sector 0 with its padded size.
    DirEntry(tail, dir, u"Root Entry", 5, 1, kEndOfChain, 0);
    DirEntry(tail, dir + kDirEntrySize, streamName, 2, kNoStream, 0, storedSize);
    // Unused entries keep zero names, but their three links are set to none.
    for (uint32_t e = 2; e < kSectorSize / kDirEntrySize; ++e) {
        Put32(tail, dir + e * kDirEntrySize + 68, kNoStream);
        Put32(tail, dir + e * kDirEntrySize + 72, kNoStream);
        Put32(tail, dir + e * kDirEntrySize + 76, kNoStream);
    }

    auto setFat = [&](uint32_t sector, uint32_t value) {
        Put32(tail, sectorAt(firstFat) + 4 * size_t(sector), value);
    };
    // Every FAT slot starts free, including those past the last sector.
    for (uint32_t s = 0; s < fatSectors * kIdsPerSector; ++s)
        setFat(s, kFreeSect);
    // The stream's sectors chain in order, 0 to 1 up to 19, then end of chain.
    for (uint32_t s = 0; s < dataSectors; ++s)
        setFat(s, s + 1 < dataSectors ? s + 1 : kEndOfChain);
    setFat(dirSector, kEndOfChain);
    for (uint32_t s = 0; s < fatSectors; ++s)
        setFat(firstFat + s, kFatSect);
    for (uint32_t s = 0; s < difatSectors; ++s)
        setFat(firstDifat + s, kDifSect);

    // DIFAT sector d carries on the header's list from FAT sector number 109 + 127·d; its last
    // slot links the next DIFAT sector or ends the chain.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        const size_t at = sectorAt(firstDifat + d);
        for (uint32_t i = 0; i < kIdsPerSector - 1; ++i) {
            const uint32_t fatIndex = kHeaderDifatSlots + d * (kIdsPerSector - 1) + i;
            Put32(tail, at + 4 * i, fatIndex < fatSectors ? firstFat + fatIndex : kFreeSect);
        }
        Put32(tail, at + 4 * (kIdsPerSector - 1), d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return true;
}

bool CXlCompoundFileWriter::Save(const std::filesystem::path& destination, const std::u16string& streamName,
                                 const std::function<bool(const XlStreamSink& sink, size_t& streamSize)>& produce)
{
    // The stream is written first, at offset 512 plus its position; only then is its size known
    // for Build, the header at 0 and the tail right after the stream. Any failing step fails the
    // write, and the temporary file is removed.
    return WriteFileAtomically(destination, [&](int fd) {
        // The stream starts after the header sector.
        const XlStreamSink sink = [fd](size_t position, const uint8_t* data, size_t size) {
            return WriteAllAt(fd, kSectorSize + uint64_t{position}, data, size);
        };
        size_t streamSize = 0;
        SLayout layout;
        return produce(sink, streamSize) && Build(streamName, streamSize, layout) &&
               WriteAllAt(fd, 0, layout.head.data(), layout.head.size()) &&
               WriteAllAt(fd, kSectorSize + uint64_t{streamSize}, layout.tail.data(), layout.tail.size());
    });
}

bool CXlCompoundFileWriter::WriteFileAtomically(const std::filesystem::path& destination,
                                                const std::function<bool(int fd)>& fill)
{
    std::error_code ec;
    // A bare file name means the current folder.
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    if (destination.filename().empty() || !std::filesystem::is_directory(folder, ec)) {
        errno = ec ? ec.value() : ENOTDIR;
        return false;
    }
    if (std::filesystem::is_directory(destination, ec)) {
        errno = EISDIR;
        return false;
    }
    // The temporary file sits in the destination's own folder under a hidden, unique name, so the
    // final rename stays within that folder.
    const std::filesystem::path temp = folder / ("." + destination.filename().string() + "." +
                                                 GuidText(NewGuid()) + ".tmp");
    const int fd = CreateExclusiveFile(temp);
    if (fd < 0)
        return false;
    // Replacing a file must not leave an empty one behind after a crash, so
    // the new data reaches the disk before the rename. A new name needs no
    // such wait.
    const bool replacing = std::filesystem::exists(destination, ec);
    // Only a failing write below leaves a reason.
    errno = 0;
    bool ok = fill(fd);
    ok = ok && (!replacing || ::fsync(fd) == 0);
    // close runs whatever fill did, and a failing close fails the save.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        // The new file keeps the usual permissions of a saved document.
        std::filesystem::permissions(temp,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     ec);
        // rename replaces the destination in one step within a file system, so a reader sees
        // either the old file or the complete new one.
        std::filesystem::rename(temp, destination, ec);
        ok = !ec;
        if (ec)
            errno = ec.value();
    }
    if (!ok) {
        // remove may change errno, so the failed step's reason is kept across it.
        const int reason = errno;
        std::filesystem::remove(temp, ec);
        errno = reason;
    }
    return ok;
}
