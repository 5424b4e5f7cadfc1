/*
 * Looks up fixed texts by id with a linear scan of a constant table, and the first entry with a
 * matching id wins. PromptOf and TooltipOf split a text at its first newline. The views they
 * return point into string literals, so they stay valid for the whole run.
 */
#include "ResourceStrings.h"

#include "ResourceIds.h"

namespace res {
namespace {

struct SString {
    int id;
    std::string_view text;
};

constexpr SString kStringTable[] = {
    {kStrDocTemplate, "TQExcel\n\nTQExce\n\n\nTQExcel.Document\nTQExce Document"},
    {kCmdSaveFile, "Save file\nSave file"},
    {kCmdOptions, "Option\nOption"},
    {kCmdMenuHelp, "Help\nHelp"},
    {kCmdRecovery, "Single file selection\nSingle-file"},
    {kCmdMultiFile, "Multi file selection\nMulti-file"},
    {kCmdPreview, "Preview the repaired file\nPreview the repaired file"},
    {kCmdCustomize, "Customize application appearance, toolbars, and menus\n&Customize..."},
    {kStrAppTitle, "Sarvik Recovery for Excel"},
    {kStrIdleMessage, "For Help, press F1"},
    {61500, "Source file name"},
    {kCmdSelect, "Select File"},
    {kCmdRepair, "Repair File"},
    {61450, "Stop Repairing"},
    {61451, "Repair progress view"},
    {61455, "Repair progress control"},
    {kIdLinkSelectFile, "Click here to go to select file view"},
    {kIdLinkViewFile, "Click here to see the preview of the repaired file"},
    {kIdLinkSaveFile, "Click here to save the recovered data in the file"},
    {kIdPaneFileName, "File name under process"},
};

} // namespace

std::string_view LoadString(int id)
{
    for (const auto& entry : kStringTable)
        if (entry.id == id)
            return entry.text;
    // An id with no entry gives an empty view.
    return {};
}

std::string_view PromptOf(int id)
{
    std::string_view text = LoadString(id);
    // When there is no newline, find gives npos and substr keeps the whole text. "Save file\nSave
    // file" gives "Save file", and the title entry, which has no newline, comes back whole.
    return text.substr(0, text.find('\n'));
}

std::string_view TooltipOf(int id)
{
    std::string_view text = LoadString(id);
    size_t newline = text.find('\n');
    // Everything after the first newline is returned, so a text with several newlines keeps all of
    // its later parts. A text with no newline is returned whole.
    return newline == std::string_view::npos ? text : text.substr(newline + 1);
}

} // namespace res
