#pragma once

#include <string_view>

// Texts of multiple-file mode: its four pages and its run.
namespace res {

// Control and command ids of the pages.
constexpr int kIdMfsFileList = 61466;
constexpr int kIdMfsRemoveFile = 61480;
constexpr int kIdMfsRemoveAllFiles = 61481;
constexpr int kIdMfsDestination = 61458;
constexpr int kIdMfsBrowse = 61459;
constexpr int kIdMfsSave = 61491;
constexpr int kIdMfsBack = 61456;
constexpr int kIdMfsProgress = 61455;
constexpr int kIdMfsSkip = 61482;
constexpr int kIdMfsSkipAll = 61484;
constexpr int kIdMfsPollTimer = 61483;
constexpr int kIdMfsOpenRepairedFile = 61496;

// Page 7.
inline constexpr std::string_view kMfsSelectPrompt =
    "Select the corrupt files using [Add files] button and \r\nclick [Repair and save] button.";
// Alt+E belongs to Add files (the accelerator of its command); Remove file
// takes a letter no other command of the page or the menu bar uses.
inline constexpr std::string_view kMfsRemoveFile = "Rem&ove file";
inline constexpr std::string_view kMfsRemoveAllFiles = "Re&move all files";
inline constexpr std::string_view kMfsAddFiles = "&Add files";
inline constexpr std::string_view kMfsRepairAndSave = "&Repair and save";
inline constexpr std::string_view kMfsNoFiles = "Please add the files to repair using [Add files].";

// Page 8.
inline constexpr std::string_view kMfsDestinationLabel = "Destination directory path:";
inline constexpr std::string_view kMfsBrowse = "Browse...";
inline constexpr std::string_view kMfsSave = "&Save";
inline constexpr std::string_view kMfsBack = "&Back";
inline constexpr std::string_view kMfsBrowseTitle = "Select the destination directory to save the file:";
inline constexpr std::string_view kMfsNoDestination =
    "Please set the destination folder path to save the repaired file.";

// Page 9.
inline constexpr std::string_view kMfsSkip = "&Skip";
inline constexpr std::string_view kMfsSkipAll = "Skip &All";

// The run lists' columns.
inline constexpr std::string_view kMfsColumnNumber = "S. No.";
inline constexpr std::string_view kMfsColumnSource = "Source File";
inline constexpr std::string_view kMfsColumnDestination = "Destination File";
inline constexpr std::string_view kMfsColumnStatus = "Status";
// Page 10 only: why a file was not saved.
inline constexpr std::string_view kMfsColumnReason = "Reason";

// Page 10.
inline constexpr std::string_view kMfsOpenFile = "Open file";
inline constexpr std::string_view kMfsNoDestinationYet = "...";
inline constexpr std::string_view kMfsFailed = "Failed";

// The run.
inline constexpr std::string_view kMfsParsing = "Parsing file...";
inline constexpr std::string_view kMfsSavingFile = "Saving file...";
inline constexpr std::string_view kMfsSaving = "Saving";
inline constexpr std::string_view kMfsSaved = "Saved";
inline constexpr std::string_view kMfsSkipped = "Skipped";
inline constexpr std::string_view kMfsAllSaved = "Files repaired and saved successfully.";
// When some files were not saved: how many of how many were.
inline constexpr std::string_view kMfsSomeSaved = "%1 of %2 files repaired and saved.";

} // namespace res
