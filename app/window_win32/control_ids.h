#pragma once

// The window's control identifiers. Tests find the controls by them
// (GetDlgItem on the window, or on a tab's page), so they stay as they are.
namespace control_ids {

// The tab control and its three pages.
inline constexpr int kTabs = 100;
inline constexpr int kSnapshotPage = 101;
inline constexpr int kCustomDesignPage = 102;
inline constexpr int kAboutPage = 103;

// The Snapshot tab.
inline constexpr int kRootFolderLabel = 200;
inline constexpr int kRootFolderBox = 201;
inline constexpr int kBrowseButton = 202;
inline constexpr int kIncludeHiddenCheck = 203;
inline constexpr int kIncludeSystemCheck = 204;
inline constexpr int kFollowLinksCheck = 205;
inline constexpr int kStayOnFileSystemCheck = 206;
inline constexpr int kTitleLabel = 207;
inline constexpr int kTitleEdit = 208;
inline constexpr int kLinkFilesLabel = 209;
inline constexpr int kLinkFilesCheck = 210;
inline constexpr int kLinkRootEdit = 211;
inline constexpr int kLeaveOutLabel = 212;
inline constexpr int kLeaveOutEdit = 213;
inline constexpr int kCreateButton = 214;
inline constexpr int kOpenInBrowserCheck = 215;
inline constexpr int kPageLanguageLabel = 216;
inline constexpr int kPageLanguageBox = 217;

// Below the tabs: the run's panel and the status bar.
inline constexpr int kProgressBar = 300;
inline constexpr int kCancelButton = 301;
inline constexpr int kCurrentPathLabel = 302;
inline constexpr int kResultLabel = 303;
inline constexpr int kOpenPageButton = 304;
inline constexpr int kShowInFolderButton = 305;
inline constexpr int kCopyPathButton = 306;
inline constexpr int kStatusBar = 307;

// The Custom design tab.
inline constexpr int kCustomDesignIntroLabel = 400;
inline constexpr int kCustomDesignTemplateLabel = 401;
inline constexpr int kEditTemplateLink = 402;
inline constexpr int kContactLabel = 403;
inline constexpr int kContactLink = 404;

// The About tab.
inline constexpr int kProductNameLabel = 500;
inline constexpr int kVersionLabel = 501;
inline constexpr int kTranslatorLink = 502;
inline constexpr int kDonateLink = 503;
inline constexpr int kMoreUtilitiesBox = 504;
inline constexpr int kCommandLineTitle = 505;
inline constexpr int kCommandLineText = 506;
inline constexpr int kCommandLineLink = 507;
inline constexpr int kViewerTitle = 508;
inline constexpr int kViewerText = 509;
inline constexpr int kViewerLink = 510;

}  // namespace control_ids
