#pragma once

// Numeric ids of the program's commands, controls and resources. The
// framework's own command ids keep their traditional values, so that the
// command routing reads like the accelerator and menu tables.
namespace res {

// Commands of the program.
constexpr int kCmdNext = 32771;
constexpr int kCmdBack = 32772;
constexpr int kCmdSaveFile = 32781;
constexpr int kCmdOptions = 32782;
constexpr int kCmdMenuHelp = 32784;
constexpr int kCmdThemeOfficeXP = 32786;
constexpr int kCmdThemeOffice2000 = 32787;
constexpr int kCmdThemeOffice2003Luna = 32788;
constexpr int kCmdThemeOffice2003 = 32789;
constexpr int kCmdThemeWindowsXP = 32790;
constexpr int kCmdRecovery = 32797;
constexpr int kCmdMultiFile = 32798;
constexpr int kCmdSelectFileToRepair = 32802;
constexpr int kCmdPreview = 32804;
constexpr int kCmdToolsSave = 32813;
constexpr int kCmdCustomize = 35001;

// Buttons of the pages that the Tools menu reaches.
constexpr int kCmdRepair = 61448;
constexpr int kCmdSelect = 61449;

// Step links of the single-file pages.
constexpr int kIdLinkSelectFile = 61463;
constexpr int kIdLinkViewFile = 61464;
constexpr int kIdLinkSaveFile = 61465;

// The framework's commands.
constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFilePrint = 57607;
constexpr int kCmdFilePrintPreview = 57609;
constexpr int kCmdEditCopy = 57634;
constexpr int kCmdEditCut = 57635;
constexpr int kCmdEditPaste = 57637;
constexpr int kCmdEditUndo = 57643;
constexpr int kCmdAppAbout = 57664;
constexpr int kCmdAppExit = 57665;
constexpr int kCmdHelpFinder = 57667;
constexpr int kCmdContextHelp = 57669;
constexpr int kCmdHelp = 57670;
constexpr int kCmdDefaultHelp = 57671;
constexpr int kCmdNextPane = 57680;
constexpr int kCmdPrevPane = 57681;

// Status bar and its file-name pane.
constexpr int kIdStatusBar = 59393;
constexpr int kIdPaneFileName = 61485;

// Control id of the view that fills the frame, and of the first page.
constexpr int kIdFirstPane = 59648;
constexpr int kIdFirstPage = 59649;

// Strings.
constexpr int kStrAppTitle = 57344;
constexpr int kStrIdleMessage = 57345;
constexpr int kStrDocTemplate = 128;

// Pictures.
constexpr int kBmpBackground = 141;
constexpr int kBmpAbout = 199;
constexpr int kBmpConfirmation = 200;

// Images of the settings page's buttons (24 x 24).
constexpr int kBmpApply = 163;
constexpr int kBmpCancel = 164;

// Icons of the tool bar and the menus (32 x 32).
constexpr int kIconHelp = 192;
constexpr int kIconMultiFile = 194;
constexpr int kIconOptions = 195;
constexpr int kIconSaveFile = 196;
constexpr int kIconSingleFile = 197;

} // namespace res
