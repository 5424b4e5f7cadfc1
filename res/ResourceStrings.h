#pragma once

#include <string_view>

// The string table. Command prompts hold the status-bar prompt, a newline
// and the tooltip.
namespace res {

// The text stored under id, or empty when there is none.
std::string_view LoadString(int id);
// The prompt part (before the newline) and the tooltip part (after it).
std::string_view PromptOf(int id);
std::string_view TooltipOf(int id);

inline constexpr std::string_view kHelpFileName = "Sarvik Excel Recovery.chm";

// Confirmation dialog.
inline constexpr std::string_view kConfirmCaption = "Confirm";
inline constexpr std::string_view kConfirmQuestion = "Cancel the process?";
inline constexpr std::string_view kConfirmExplanation =
    "Click on \"Yes\" to abort the current process or \"No\" to continue.";
inline constexpr std::string_view kConfirmYes = "&Yes";
inline constexpr std::string_view kConfirmNo = "&No";

// About box.
inline constexpr std::string_view kAboutCaption = "About Sarvik Recovery for Excel";
inline constexpr std::string_view kAboutVersion = "Sarvik Recovery for Excel\nVersion 7.05.01";
inline constexpr std::string_view kAboutNotice =
    "Copyright (C) Sarvik Software.\nAll rights reserved.";
inline constexpr std::string_view kAboutOk = "OK";

// Step links.
inline constexpr std::string_view kLinkSelectFile = "Select file";
inline constexpr std::string_view kLinkViewFile = "View file";
inline constexpr std::string_view kLinkSaveFile = "Save file";

// Document.
inline constexpr std::string_view kWorkbookFilter = "Worksheet Files (*.xls);;All Files (*.*)";
inline constexpr std::string_view kAlreadyInList = " already exist in the list";
inline constexpr std::string_view kFailedToOpenDocument = "Failed to open document.";

// File list columns.
inline constexpr std::string_view kColumnNumber = "S. No.";
inline constexpr std::string_view kColumnSourceFile = "Source file";

} // namespace res
