#pragma once

#include "ResourceIds.h"

// The menu bar, the tool bar and the accelerator table as data; the main
// frame builds its bars from these tables.
namespace res {

// One line of a menu: depth 0 is a menu of the bar, depth 1 an item of it,
// depth 2 an item of the submenu above. A null text is a separator; an id of
// kPopup opens a (sub)menu.
struct SMenuEntry {
    int depth;
    const char* text;
    int id;
};

constexpr int kPopup = -1;

inline constexpr SMenuEntry kMainMenu[] = {
    {0, "&File", kPopup},
    {1, "R&ecovery    \tCtrl+R", kCmdRecovery},
    {1, "&Multi file", kCmdMultiFile},
    {1, nullptr, 0},
    {1, "E&xit", kCmdAppExit},
    {0, "&Tools", kPopup},
    {1, "&Options", kCmdOptions},
    {1, nullptr, 0},
    {1, "&Select\tAlt+S", kCmdSelect},
    {1, "&Repair", kCmdRepair},
    {1, "&Preview", kCmdPreview},
    {1, "&Save", kCmdToolsSave},
    {0, "&View", kPopup},
    {1, "Theme", kPopup},
    {2, "Office XP", kCmdThemeOfficeXP},
    {2, "Office 2000", kCmdThemeOffice2000},
    {2, "Office 2003 Luna", kCmdThemeOffice2003Luna},
    {2, "Office 2003", kCmdThemeOffice2003},
    {2, "Windows XP", kCmdThemeWindowsXP},
    {0, "&Help", kPopup},
    {1, "&Help", kCmdMenuHelp},
    {1, nullptr, 0},
    {1, "&About Sarvik Recovery for Excel...", kCmdAppAbout},
};

// The tool bar, left to right; 0 is a separator.
inline constexpr int kToolBar[] = {kCmdRecovery, kCmdMultiFile, 0, kCmdSaveFile, kCmdOptions,
                                   kCmdMenuHelp};

struct SCommandIcon {
    int command;
    int icon;
};

inline constexpr SCommandIcon kCommandIcons[] = {
    {kCmdRecovery, kIconSingleFile}, {kCmdMultiFile, kIconMultiFile},
    {kCmdSaveFile, kIconSaveFile},   {kCmdOptions, kIconOptions},
    {kCmdMenuHelp, kIconHelp},
};

struct SAccelerator {
    const char* keys; // in QKeySequence's portable text form
    int command;
};

inline constexpr SAccelerator kAccelerators[] = {
    {"Ctrl+R", kCmdRecovery},       {"Alt+E", kCmdSelectFileToRepair},
    {"Ctrl+N", kCmdFileNew},        {"Ctrl+O", kCmdFileOpen},
    {"Ctrl+P", kCmdFilePrint},      {"Ctrl+C", kCmdEditCopy},
    {"Ctrl+Ins", kCmdEditCopy},     {"Ctrl+V", kCmdEditPaste},
    {"Shift+Ins", kCmdEditPaste},   {"Ctrl+X", kCmdEditCut},
    {"Shift+Del", kCmdEditCut},     {"Ctrl+Z", kCmdEditUndo},
    {"Alt+Backspace", kCmdEditUndo}, {"F1", kCmdHelp},
    {"Shift+F1", kCmdContextHelp},  {"F6", kCmdNextPane},
    {"Shift+F6", kCmdPrevPane},
};

} // namespace res
