#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/common/language.h"
#include "job/job_notifier.h"
#include "platform/desktop.h"
#include "snapshot/job_progress.h"

// Every text that the window and the command line show a person: the
// window's labels, the messages, and the texts made from the values the core
// reports. Each text has one key below and one entry in each language's
// table (user_texts_english.cc, user_texts_chinese.cc); %1, %2, ... stand for
// the values a text is filled with, and both languages use the same ones.
// A new text is a key here and an entry at the same place in both tables:
// the build stops where a table lacks it.
namespace user_texts {

enum class Text {
  // Captions of message boxes, and the same words before a message on standard error.
  ErrorCaption,
  ErrorLinePrefix,
  StartupErrorCaption,
  StartupErrorLinePrefix,

  // A page's default title: this, then the root folder.
  DefaultTitlePrefix,

  // The window's title suffixes, after the product's name.
  IdleTitleSuffix,
  BusyTitleSuffix,
  VersionPrefix,
  CannotChooseFolder,
  NotAFolder,  // after CannotChooseFolder: %1 the folder that is not one

  // The window's tabs, labels, buttons and tool tips.
  SnapshotTab,
  CustomDesignTab,
  AboutTab,
  RootFolderLabel,
  BrowseTip,
  IncludeHidden,
  IncludeSystem,
  FilesAndFoldersTip,
  TitleLabel,
  TitleTip,
  LinkFilesLabel,
  LinkFilesCheck,
  LinkFilesTip,
  LinkRootTip,
  CreateButton,
  OpenInBrowser,
  CustomDesignIntro,
  CustomDesignTemplate,
  EditTemplateInNotepad,
  EditTemplateInTextEditor,
  ContactLabel,
  ContactLink,
  TranslatorLink,  // %1 the translator's name
  ProjectContributors,
  DonateButton,
  MoreUtilities,
  CommandLineTitle,
  CommandLineText,
  ViewerTitle,
  ViewerText,
  MoreInformation,
  DonateLink,  // the About tab's donation link, where the window shows no picture for it
  LeaveOutLabel,
  LeaveOutTip,
  FollowLinks,
  FollowLinksTip,
  StayOnFileSystem,
  StayOnFileSystemTip,
  RecentRootsTip,
  CancelButton,
  OpenPageButton,
  ShowInFolderButton,
  CopyPathButton,
  PathCopied,
  PageLanguageLabel,
  PageLanguageTip,
  PageLanguageViewerChooses,
  PageLanguageChinese,
  PageLanguageEnglish,
  CloseDuringRunQuestion,  // caption: the product's name

  // Why the root folder cannot be snapshot, when the job is asked for.
  RootMissing,      // %1 the root
  RootNotAFolder,   // %1 the root
  RootUnreadable,   // %1 the root, %2 the system's reason
  LeaveOutRefused,  // %1 the problem, as -exclude states it
  PatternNamesNoItem,
  PatternSegmentUnusable,

  // Sizes, counts and the run's figures.
  ByteCountOne,     // %1 a count of bytes below 1 KB, for 1
  ByteCountMany,    // for any other number
  FolderCountOne,   // %1 the count, for 1
  FolderCountMany,  // %1 the count, for any other number
  FileCountOne,
  FileCountMany,
  ItemCountOne,
  ItemCountMany,
  RunFigures,         // %1 folders, %2 files (both counted), %3 the size, %4 the time taken
  PageWritten,        // %1 the page, %2 its figures
  PageWrittenUnread,  // %1 the page, %2 its figures, %3 the unread items (counted)
  RunCancelledResult,
  RunFailedResult,

  // The save dialog's file type filters.
  HtmlFilesFilter,
  AllFilesFilter,
  ReplacePageQuestion,  // %1 the page's file name, asked when it is there already

  // What the settings store says on standard output when it reads and writes its file.
  LoadingSettings,
  SavingSettings,

  // The status texts of a running and an ended job.
  FindingFolders,  // %1 the folders so far, %2 the folder
  ReadingFiles,    // %1 the files so far, %2 the file
  WritingPage,
  Ready,
  ReadyWithUnread,  // %1 the unread items (counted)
  CancelledByUser,
  ErrorOccurred,

  // Lines on standard error.
  UnreadItemsLine,          // %1 the unread items (counted)
  UnmatchedPattern,         // %1 the pattern
  SummaryLine,              // %1 what was written, %2 folders, %3 files, %4 size, %5 size on disk, %6 seconds
  SummaryPageAndExport,     // %1 the page, %2 the export
  SummaryWithSubtreePages,  // %1 the page, %2 its subtree pages (counted), %3 their folder
  SubtreePageCountOne,      // %1 the count, for 1
  SubtreePageCountMany,     // %1 the count, for any other number
  SummaryExportToStandardOutput,
  SummaryUnreadable,       // %1 the count
  SummaryFoldersMetAgain,  // %1 the folders (counted)
  SummaryChange,           // %1 the signed change, %2 the earlier page's time
  SummaryChangeUndated,    // %1 the signed change, the earlier page without its time
  SummaryGrewMost,         // %1 the folder, %2 its growth
  CancelledOldPageKept,
  CancelledNothingWritten,
  StandardOutputFailed,  // %1 the reason

  // Why a job stopped or its end was spoilt.
  ScanEnded,    // %1 the reason
  OutOfMemory,  // %1 the reason
  TemplateUnreadable,
  NoDirDataPlaceholder,
  PageNotOpenedForWriting,  // %1 the reason
  PageNotWritten,           // %1 the reason
  PageNotReplaced,          // %1 the reason
  OldPageKept,
  OldPagePartlyOverwritten,  // %1 the complete page
  PageNotOpened,             // %1 the reason
  ExportNotWritten,          // %1 the export file, %2 the reason
  ImportRefused,             // %1 the export file, %2 the reason
  CompareRefused,            // %1 the earlier page, %2 the reason

  // Why the command line cannot start its job.
  InputFolderMissing,       // %1 the folder
  OutputFolderMissing,      // %1 the folder
  AttachValueHint,          // %1 the option as it should be written
  PageInCurrentFolderHint,  // %1 the page's file name
  InputIsFile,              // %1 the root
  UnknownOption,            // %1 the word
  HelpListsOptions,
  LinkRootRefused,  // %1 the link root

  // The command line's own errors, about the options given.
  OptionNeedsValue,     // %1 the option's name, %2 what it takes
  OptionNeedsNextWord,  // %1 the option as given
  ValueANumber,
  ValuePatterns,
  ValueAFile,
  ValueImportFile,
  ValueComparedPage,
  ValueExportFile,
  ValueLanguage,
  ThreadsOutOfRange,  // %1 the value, %2 the most
  SecondFolder,       // %1 the word, %2 the folder before it
  FromWithFolder,
  LanguageRefused,  // %1 the value

  // Told once when the settings file could not be read and was moved aside, or could not be.
  SettingsFileMoved,  // %1 the reason, %2 where it went
  SettingsFileStuck,  // %1 the reason, %2 the file, %3 where it should have gone, %4 why it could not
  // Why the settings file could not be read.
  SettingsNotRegularFile,
  SettingsTooLarge,  // %1 the most, in MB
  SettingsXmlFault,  // %1 the parser's words, %2 the byte
  SettingsTooDeep,   // %1 the most
  SettingsBadEncoding,

  // Why a run that asks for no job cannot have its window.
  NoWindowInThisBuild,
  NoDisplay,
  NoWindow,  // %1 the reason

  // The command line's --help; %1 in the usage lines is the program's name.
  HelpUsage,
  HelpDescription,
  HelpOptionsStart,
  HelpHiddenAndSystemPosix,
  HelpHiddenAndSystemWindows,
  HelpOptionsEnd,
  HelpSizesPosix,
  HelpSizesWindows,
  HelpValuesPosix,
  HelpValuesWindows,
  HelpOutput,
  HelpExitStatusPosix,
  HelpExitStatusWindows,

  KeyCount  // not a text: the number of keys, which stays last
};

inline constexpr int kTextCount = static_cast<int>(Text::KeyCount);

// The language the program speaks. Chosen once at start-up, before any
// thread runs; English until then.
Language language();
void setLanguage(Language language);

// A text in the program's language, or in the one given.
const char* text(Text key);
const char* text(Text key, Language language);

// The text with %1, %2, ... replaced by the values, in order.
std::string fill(Text key, std::initializer_list<std::string_view> values);

// A count as a person reads it: "1,000,003".
std::string countText(std::uint64_t count);

// The design tab's link, naming the editor it opens.
std::string editTemplateLinkText(platform::TextEditor editor);

// Why the root folder cannot be snapshot, when the job is asked for (caption ErrorCaption).
std::string rootMissingText(const std::string& root);
std::string rootNotAFolderText(const std::string& root);
std::string rootUnreadableText(const std::string& root, const std::string& systemMessage);
// Why exclude patterns cannot be used, as the scan's rules state it (the
// pattern, then the reason), in the program's language.
std::string patternProblemText(const std::string& problem);
// The window's patterns cannot be used (caption ErrorCaption).
std::string leaveOutRefusedText(const std::string& problem);

// A size in bytes as a person reads it: "512 bytes", "1.5 KB", "2.0 GB".
std::string sizeText(std::uint64_t bytes);
// A duration: "0:07", "12:30", "1:02:03".
std::string durationText(std::uint64_t seconds);
// A running job's figures: folders, files and bytes so far and the time it took.
std::string runFiguresText(std::uint64_t folders, std::uint64_t files, std::uint64_t bytes, std::uint64_t seconds);
// The result of a written page, in two lines: the page (as it is: the
// caller makes it printable), then its figures.
std::string pageWrittenText(const std::string& page, std::uint64_t folders, std::uint64_t files, std::uint64_t bytes,
                            std::uint64_t seconds, std::uint64_t unreadItems);

// Every text from outside (paths, patterns, option values, the system's
// reasons) is made printable in these messages: control characters become
// "\xNN", so that no name can steer a terminal.

// The status text of a running job.
std::string progressText(const ProgressReport& report);

// The status text a job leaves when it ends; a written page that lacks
// unreadItems items says how many.
std::string outcomeText(JobOutcome outcome, std::uint64_t unreadItems = 0);

// The line on standard error a job ends with when its page lacks count items.
std::string unreadItemsLine(std::uint64_t count);
// The warning line on standard error for an exclude pattern that matched nothing.
std::string unmatchedPatternLine(const std::string& pattern);

// The line a command-line job ends with once it has written its page.
// seconds: the time the job took.
std::string summaryLine(const JobSummary& summary, double seconds, std::uint64_t foldersMetAgain);

// The line a cancelled command-line job ends with.
std::string cancelledLine(bool oldPageKept);

// Standard output could not take the lines written to it.
std::string standardOutputFailedLine(const std::string& reason);

// The message of an error that stops a job or spoils its end (caption ErrorCaption).
std::string jobErrorText(const JobError& error);

// The messages of a failed start (caption StartupErrorCaption).
// attachedForm: a value given apart, as it should have been written;
// bareFileName: a page named without its folder. Empty when not the cause.
std::string inputFolderMissingText(const std::string& rootFolder, const std::string& attachedForm);
std::string outputFolderMissingText(const std::string& outputFolder, const std::string& attachedForm,
                                    const std::string& bareFileName);
std::string inputIsFileText(const std::string& rootFolder);
std::string unknownOptionText(const std::string& word, const std::string& attachedForm);
// Also shown by the window when its link root is refused (caption ErrorCaption).
std::string linkRootRefusedText(const std::string& linkRoot);

// Told once when the settings file could not be read (reason) and was moved
// to aside, or could not be moved there (moveError).
std::string settingsFileMovedText(const std::string& reason, const std::string& aside);
std::string settingsFileStuckText(const std::string& reason, const std::string& file, const std::string& aside,
                                  const std::string& moveError);

// The line standard output gets for an item that could not be read, without
// its line break. Scripts read these lines, so they are the same in every
// language: failures met while the folders are found start with "ERROR in
// DirSearch():", the failure that ended a scan ends with " Exception
// caught.", and every other one starts with the failure's kind.
std::string failureLine(const ScanFailure& failure);

// The command line's --help and --version texts.
std::string helpText(const std::string& programName);
std::string versionText();

// Why a run that asks for no job cannot have its window, for the command
// line: the reason and what to give instead.
std::string noWindowText(const std::string& reason);

}  // namespace user_texts
