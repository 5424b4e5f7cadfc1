/*
 * Builds raw record n's temporary file path inside the private temp folder, or empty without one.
 */
#include "CFileNameManager.h"

#include "TempFolder.h"
#include "Text.h"

std::u16string CFileNameManager::GetTempRecordName(int32_t n) const
{
    const std::filesystem::path folder = PrivateTempFolder();
    if (folder.empty())
        return {};
    return TextFromPath(folder / ("_WBR_1234xyz_" + std::to_string(n) + ".txt"));
}
