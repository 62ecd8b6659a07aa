// The program's texts in English.
#include "app/common/user_texts_table.h"

namespace user_texts {

// Holds the English wording of each text key in one constant table, as patterns that are complete
// messages or pieces to be joined. Pieces carry their own joints: the title prefix ends in a
// space, the summary additions begin with "; ", and each help block ends in a line break. Values
// nest: "threads" and ValueANumber in OptionNeedsValue give "-threads needs a number
// (-threads:...)", so that pattern adds the dash, while OptionNeedsNextWord takes the option as
// typed. Help blocks that differ by platform come in Posix and Windows pairs, and HelpOptionsStart
// and HelpOptionsEnd leave room for one such pair between them.
constexpr TextTable kEnglishTexts = {
    {Text::ErrorCaption, "Error"},
    {Text::ErrorLinePrefix, "error"},
    {Text::StartupErrorCaption, "Cannot run the job"},
    {Text::StartupErrorLinePrefix, "cannot run the job"},

    {Text::DefaultTitlePrefix, "Snapshot of "},

    {Text::IdleTitleSuffix, " (press F1 for help)"},
    {Text::BusyTitleSuffix, " (working... press Esc to cancel)"},
    {Text::VersionPrefix, "Version "},
    {Text::CannotChooseFolder, "Cannot select the folder: "},
    {Text::NotAFolder, "'%1' is not an existing folder"},

    {Text::SnapshotTab, "Snapshot"},
    {Text::CustomDesignTab, "Custom design"},
    {Text::AboutTab, "About"},
    {Text::RootFolderLabel, "Root folder:"},
    {Text::BrowseTip, "Browse for the root folder"},
    {Text::IncludeHidden, "Include hidden items"},
    {Text::IncludeSystem, "Include system items"},
    {Text::FilesAndFoldersTip, "This applies to files and folders"},
    {Text::TitleLabel, "Page title:"},
    {Text::TitleTip, "Set the HTML page's title"},
    {Text::LinkFilesLabel, "Link files:"},
    {Text::LinkFilesCheck, "Enable"},
    {Text::LinkFilesTip, "Link the files, so that you can open them from the HTML page"},
    {Text::LinkRootTip, "The target that the file links point to. ReadMe.txt has examples of links"},
    {Text::CreateButton, " Create snapshot"},
    {Text::OpenInBrowser, "Open in browser when ready"},
    {Text::CustomDesignIntro,
     "You can change the look of the HTML page as you need. For example, you may want the logo and colours "
     "to match your company's."},
    {Text::CustomDesignTemplate,
     "If you know some HTML and CSS, you can edit the template yourself to suit your needs:"},
    {Text::EditTemplateInNotepad, "Open the template.html template in Notepad"},
    {Text::EditTemplateInTextEditor, "Open the template.html template in a text editor"},
    {Text::ContactLabel, "Questions? Contact me:"},
    {Text::ContactLink, "Open the contact page"},
    {Text::TranslatorLink, "Translation: %1"},
    {Text::ProjectContributors, "Lumenfold team"},
    {Text::DonateButton, "Donate"},
    {Text::MoreUtilities, "More utilities"},
    {Text::CommandLineTitle, "Command line"},
    {Text::CommandLineText, "Make snapshot pages from scripts or scheduled tasks, without a window."},
    {Text::ViewerTitle, "Snapshot page"},
    {Text::ViewerText, "Browse, search and export a snapshot in any browser, with no server."},
    {Text::MoreInformation, "More info"},
    {Text::DonateLink, "Donate"},
    {Text::LeaveOutLabel, "Exclude:"},
    {Text::LeaveOutTip,
     "Names, or paths below the root folder, to leave out: separated by ; and with * and ? "
     "(such as node_modules;.git;*.tmp)"},
    {Text::FollowLinks, "Follow links"},
    {Text::FollowLinksTip, "Enter links to folders, each real folder only once"},
    {Text::StayOnFileSystem, "Stay on one file system"},
    {Text::StayOnFileSystemTip, "Folders on other file systems are kept empty"},
    {Text::RecentRootsTip, "Recently used root folders"},
    {Text::CancelButton, "Cancel"},
    {Text::OpenPageButton, "Open"},
    {Text::ShowInFolderButton, "Show in folder"},
    {Text::CopyPathButton, "Copy path"},
    {Text::PathCopied, "Path copied"},
    {Text::PageLanguageLabel, "Page language:"},
    {Text::PageLanguageTip,
     "The language of the page's texts. By default the viewer's browser chooses it, and a switch in the page changes "
     "it"},
    {Text::PageLanguageViewerChooses, "Browser's choice"},
    {Text::PageLanguageChinese, "Chinese"},
    {Text::PageLanguageEnglish, "English"},
    {Text::CloseDuringRunQuestion,
     "The snapshot is still being made. Cancel it and close the window?\nAn existing page stays as it was."},

    {Text::RootMissing, "The root folder does not exist: %1"},
    {Text::RootNotAFolder, "The root folder is a file, not a folder: %1"},
    {Text::RootUnreadable, "Cannot read the root folder: %1\n\n%2"},
    {Text::LeaveOutRefused, "The exclude patterns cannot be used: %1"},
    {Text::PatternNamesNoItem, "the pattern names no item"},
    {Text::PatternSegmentUnusable, "a path segment of the pattern is empty, \".\" or \"..\""},

    {Text::ByteCountOne, "%1 byte"},
    {Text::ByteCountMany, "%1 bytes"},
    {Text::FolderCountOne, "%1 folder"},
    {Text::FolderCountMany, "%1 folders"},
    {Text::FileCountOne, "%1 file"},
    {Text::FileCountMany, "%1 files"},
    {Text::ItemCountOne, "%1 item"},
    {Text::ItemCountMany, "%1 items"},
    {Text::RunFigures, "%1, %2, %3, took %4"},
    {Text::PageWritten, "Wrote %1\n%2"},
    {Text::PageWrittenUnread, "Wrote %1\n%2; %3 could not be read"},
    {Text::RunCancelledResult, "Cancelled; an existing page stays as it was"},
    {Text::RunFailedResult, "The snapshot could not be made; an existing page stays as it was"},

    {Text::HtmlFilesFilter, "HTML files (*.html)"},
    {Text::AllFilesFilter, "All files (*.*)"},
    {Text::ReplacePageQuestion, "%1 already exists.\nDo you want to replace it?"},

    {Text::LoadingSettings, "Loading settings..."},
    {Text::SavingSettings, "Saving settings..."},

    {Text::FindingFolders, "Finding folders... %1 (%2)"},
    {Text::ReadingFiles, "Reading files... %1 (%2)"},
    {Text::WritingPage, "Writing the HTML page..."},
    {Text::Ready, "Ready!"},
    {Text::ReadyWithUnread, "Ready! (%1 could not be read)"},
    {Text::CancelledByUser, "Cancelled by the user"},
    {Text::ErrorOccurred, "An error occurred..."},

    {Text::UnreadItemsLine, "%1 could not be read; the page holds the rest"},
    {Text::UnmatchedPattern, "warning: the exclude pattern '%1' matched nothing"},
    {Text::SummaryLine, "wrote %1: %2, %3, %4 (%5 on disk) in %6 s"},
    {Text::SummaryPageAndExport, "%1 and %2"},
    {Text::SummaryWithSubtreePages, "%1 with %2 in %3"},
    {Text::SubtreePageCountOne, "%1 subtree page"},
    {Text::SubtreePageCountMany, "%1 subtree pages"},
    {Text::SummaryExportToStandardOutput, "the export on standard output"},
    {Text::SummaryUnreadable, "; %1 unreadable"},
    {Text::SummaryFoldersMetAgain, "; %1 met again through links, not entered twice"},
    {Text::SummaryChange, "; %1 since %2"},
    {Text::SummaryChangeUndated, "; %1 since the earlier page"},
    {Text::SummaryGrewMost, "; grew most: %1 %2"},
    {Text::CancelledOldPageKept, "cancelled; the old page was kept"},
    {Text::CancelledNothingWritten, "cancelled; nothing was written"},
    {Text::StandardOutputFailed, "cannot write to standard output: %1"},

    {Text::ScanEnded, "The scan could not finish; the page was not written:\n\n%1"},
    {Text::OutOfMemory, "Out of memory; the page was not written and the old page is unchanged:\n\n%1"},
    {Text::TemplateUnreadable, "Cannot open Template.html for reading"},
    {Text::NoDirDataPlaceholder, "Template.html has no [DIR DATA] placeholder; the page was not written"},
    {Text::PageNotOpenedForWriting, "Cannot open the file for writing:\n\n%1"},
    {Text::PageNotWritten, "Cannot write the page:\n\n%1"},
    {Text::PageNotReplaced, "Cannot replace the old page with the new one:\n\n%1"},
    {Text::OldPageKept, "The old page is unchanged."},
    {Text::OldPagePartlyOverwritten, "The old page was partly overwritten; the complete page is at: %1"},
    {Text::PageNotOpened, "Cannot open the page in the browser:\n\n%1"},
    {Text::ExportNotWritten, "Cannot write the export file %1:\n\n%2"},
    {Text::ImportRefused, "Cannot read the export file %1:\n\n%2"},
    {Text::CompareRefused, "Cannot compare with the page %1: %2; nothing was written"},

    {Text::InputFolderMissing, "the input folder does not exist: %1"},
    {Text::OutputFolderMissing, "the output folder does not exist: %1"},
    {Text::AttachValueHint, "(attach the value with ':', as in %1)"},
    {Text::PageInCurrentFolderHint, "(for a page in the current folder: -outfile:./%1)"},
    {Text::InputIsFile, "%1 is a file, not a folder"},
    {Text::UnknownOption, "unknown option: %1"},
    {Text::HelpListsOptions, "(--help lists the options)"},
    {Text::LinkRootRefused,
     "the link root cannot be used: %1\n(a link root is a folder, a relative path, or an address beginning "
     "with file:, http:, https:, smb: or ftp:)"},

    {Text::OptionNeedsValue, "-%1 needs %2 (-%1:...)"},
    {Text::OptionNeedsNextWord, "%1 needs a value (%1 VALUE)"},
    {Text::ValueANumber, "a number"},
    {Text::ValuePatterns, "patterns"},
    {Text::ValueAFile, "a file"},
    {Text::ValueImportFile, "an export file, or - for standard input"},
    {Text::ValueComparedPage, "an earlier page"},
    {Text::ValueExportFile, "a file, or - for standard output"},
    {Text::ValueLanguage, "a language, zh or en"},
    {Text::ThreadsOutOfRange, "-threads:%1: give a number from 1 to %2"},
    {Text::SecondFolder, "%1: a second folder beside %2 (put a value that holds spaces in quotes)"},
    {Text::FromWithFolder, "-from reads the snapshot from an export: name no folder to scan"},
    {Text::LanguageRefused, "-lang:%1: give zh (Chinese) or en (English)"},

    {Text::SettingsFileMoved,
     "the settings file could not be read (%1) and was moved to %2; the settings that could be read are kept"},
    {Text::SettingsFileStuck, "the settings file could not be read (%1): %2; it could not be moved to %3: %4"},
    {Text::SettingsNotRegularFile, "not a regular file"},
    {Text::SettingsTooLarge, "larger than %1 MB"},
    {Text::SettingsXmlFault, "%1 at byte %2"},
    {Text::SettingsTooDeep, "nested deeper than %1 levels"},
    {Text::SettingsBadEncoding, "not valid text in the encoding it names"},

    {Text::NoWindowInThisBuild, "this build has no window"},
    {Text::NoDisplay, "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)"},
    {Text::NoWindow, "%1; give -path:FOLDER and -outfile:FILE, or FOLDER -o FILE, to write a page (see --help)"},

    {Text::HelpUsage,
     "Usage: %1 -path:FOLDER -outfile:PAGE.html [options]\n"
     "       %1 [options] FOLDER -o PAGE.html\n"
     "       %1 [options] FOLDER --ncdu=EXPORT.json\n"
     "       %1 [options] --from=EXPORT.json -o PAGE.html\n"
     "       %1 [FOLDER]\n"},
    {Text::HelpDescription,
     "Writes a snapshot of FOLDER (every folder below it, with file names,\n"
     "sizes and times) into one self-contained HTML page, and when asked as an\n"
     "export that ncdu -f and gdu -f read. Without a page or an export to write\n"
     "the window opens, its root folder set to FOLDER when given.\n"},
    {Text::HelpOptionsStart,
     "Options (-name, --name or /name; a value follows after ':' or '='),\n"
     "and the short forms of POSIX tools beside them:\n"
     "  -path:FOLDER        the folder to snapshot; FOLDER alone does the same\n"
     "  -outfile:FILE       the page to write (its folder must exist)\n"
     "  -o FILE, --output=FILE  the same; a bare name is a page in the current folder\n"
     "  -ncdu:FILE          write the snapshot as an ncdu JSON export ('-': standard\n"
     "                      output), beside the page, or alone when no page is named\n"
     "  -from:FILE          make the page from an ncdu or gdu export (plain or gzip;\n"
     "                      '-': standard input) instead of scanning a folder\n"
     "  -compare:PAGE, --compare=PAGE  compare with an earlier page: the new page\n"
     "                      opens on what changed, the summary says how much\n"},
    {Text::HelpHiddenAndSystemPosix,
     "  -hidden, -H         include hidden items (names beginning with '.')\n"
     "  -system             include special files and kernel file systems\n"},
    {Text::HelpHiddenAndSystemWindows,
     "  -hidden, -H         include hidden items (the hidden attribute)\n"
     "  -system             include system items (the system attribute)\n"},
    {Text::HelpOptionsEnd,
     "  -follow, -L         follow links to files and folders (each folder once);\n"
     "                      without it a link is recorded as itself\n"
     "  -xdev, -x, --one-file-system  stay on the folder's file system: folders\n"
     "                      of other disks and mounts are kept empty\n"
     "  -exclude:PATTERNS   leave out items: patterns separated by ';', a name\n"
     "                      (*.tmp) or a path below FOLDER (photos/cache); ending\n"
     "                      in '/', folders only (node_modules/); may be repeated,\n"
     "                      the patterns add up; one that matched nothing is named\n"
     "                      in a warning\n"
     "  -exclude-from:FILE, -X FILE  the same, one pattern a line ('#': a comment)\n"
     "  -threads:N, -t N    scan with N threads (default: one per core, 4 to 16)\n"
     "  -split:N            above N files, a page of its own for each top-level\n"
     "                      folder of more than N/10 files, in the folder PAGE.d\n"
     "                      beside the page, which links to them\n"
     "  -link[:ROOT]        link the files, below ROOT (a folder or web address);\n"
     "                      without ROOT, below the root folder itself\n"
     "  -title:TEXT         the page title (default: 'Snapshot of ' and the folder)\n"
     "  -lang:zh, -lang:en  the page's language: Chinese or English; without it\n"
     "                      the viewer's browser chooses, and a switch in the page\n"
     "  -silent             no window and no start-up message boxes\n"
     "  -quiet, -q          no summary line at the end of the job\n"
     "  -verbose, -v        a line also for each folder that a followed link led\n"
     "                      to again (counted in the summary, entered once)\n"
     "  --                  the words after it are folders, not options\n"
     "  -h, --help          show this help\n"
     "  --version           show the version\n"},
    {Text::HelpSizesPosix,
     "Sizes are lengths (apparent sizes), a file with several names (hard\n"
     "links) counted once in each folder; the page can also show the size on\n"
     "disk (the blocks files take). 1 KB here is 1,024 bytes.\n"},
    {Text::HelpSizesWindows,
     "Sizes are lengths (apparent sizes), a file with several names (hard\n"
     "links) counted once in each folder; the page can also show the size on\n"
     "disk (the clusters files take). 1 KB here is 1,024 bytes.\n"},
    {Text::HelpValuesPosix,
     "A value may also follow as the next word (-path /data, -o page.html); the\n"
     "shell does not expand '~' after ':' or '='. A word beginning with '/' is a\n"
     "folder unless it names an option and no such folder exists.\n"},
    {Text::HelpValuesWindows,
     "Attach values with ':' or '=' (-path:C:\\Data); put a value that holds\n"
     "spaces in double quotes (\"-title:My files\").\n"},
    {Text::HelpOutput,
     "Standard output gets one line for each item that could not be read, for\n"
     "scripts: KIND: ACTION 'PATH': REASON, after \"ERROR in DirSearch():\" while\n"
     "the folders are found; with -ncdu:- those lines go to standard error.\n"
     "Standard error gets the messages, and at the end one summary line: what\n"
     "was written, folders, files, total size, size on disk, the time taken.\n"},
    {Text::HelpExitStatusPosix,
     "Exit status: 0 page written, 1 job failed, folder missing or standard\n"
     "output not writable, 2 command-line error, 130 cancelled by Ctrl+C\n"
     "(SIGINT), 143 cancelled by SIGTERM (128 + the signal's number).\n"},
    {Text::HelpExitStatusWindows,
     "Exit status: 0 page written, 1 job failed, folder missing or standard\n"
     "output not writable, 2 command-line error, 130 cancelled (Ctrl+C or\n"
     "a closed console).\n"},
};
// Fails the build when the entries stop matching the enum, for example when two neighbouring
// entries are swapped, which would otherwise be easy to overlook in a table this long. It sits
// after the closing brace because it needs the finished table as a constant. Only this table is
// passed in, so wording, line breaks and the number of %1, %2 markers are left to the editor: a
// literal split over several source lines is joined with nothing between its parts, and a space or
// "\n" dropped at a seam runs two words or two help lines together.
static_assert(coversEveryKeyInOrder(kEnglishTexts), "every key once, in the order of user_texts.h");

}  // namespace user_texts
