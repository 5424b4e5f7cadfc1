#include "TempWorkbookName.h"

#include "Guid.h"
#include "TempFolder.h"
#include "Text.h"

std::u16string MakeTempWorkbookName()
{
    const std::filesystem::path folder = PrivateTempFolder();
    // Without the private folder the name would land in the working
    // directory; no name is better.
    if (folder.empty())
        return {};
    return TextFromPath(folder / (GuidText(NewGuid()) + ".xls"));
}
