#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CExcelContinueRecordOffsetList;

// Rebuilds a shared-string record that was merged with its CONTINUE
// records into a clean one: every string with its full 2-byte count and
// UTF-16 characters only, in one piece.
class CUnicode {
public:
    virtual ~CUnicode() = default;

    // Rebuilds the record file at path in place; false when it cannot be
    // read or rewritten (the file is then left as it was).
    bool BuildSstSegments(const std::u16string& path, const CExcelContinueRecordOffsetList& continueOffsets);

    // The rebuilt record for a merged record (header included) whose
    // CONTINUE data begins at the listed offsets.
    std::vector<uint8_t> Rebuild(const std::vector<uint8_t>& merged,
                                 const CExcelContinueRecordOffsetList& continueOffsets);
};
