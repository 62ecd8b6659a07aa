/*
 * Builds the sentences that the window, the command line and the help show. Most are patterns from
 * one of two tables, picked by the current language and completed by fill(), with counts, sizes
 * and times formatted by helpers here. Paths from outside generally go through printableText()
 * before they enter a pattern. The failure lines are different: their words are literals in this
 * code, so they stay the same in both languages. A change of language affects texts built
 * afterwards, not strings already returned.
 */
#include "app/common/user_texts.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/common/app_info.h"
#include "app/common/printable_text.h"
#include "app/common/user_texts_table.h"
#include "platform/process.h"
#include "snapshot/exclude_rules.h"

namespace user_texts {

namespace {

// One value for the whole process, English until setLanguage() is called.
Language currentLanguage = Language::English;

// Zero takes the plural form, as does every count except 1.
std::string countedText(std::uint64_t count, Text one, Text many) {
  return fill(count == 1 ? one : many, {countText(count)});
}

}  // namespace

Language language() { return currentLanguage; }
void setLanguage(Language language) { currentLanguage = language; }

const char* text(Text key, Language language) {
  const TextTable& table = language == Language::Chinese ? kChineseTexts : kEnglishTexts;
  // The key's numeric value is the index, so both tables must hold their entries in the order of
  // the Text enumeration.
  return table[static_cast<int>(key)].text;
}

const char* text(Text key) { return text(key, currentLanguage); }

std::string fill(Text key, std::initializer_list<std::string_view> values) {
  // One pass over the pattern: a value that holds "%2" stays as it is.
  const std::string_view pattern = text(key);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // "%1" to "%9" are placeholders: "%2" gives index 1, the second value. One without a matching
    // value disappears from the result, while a "%" before anything else is copied as it stands.
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < values.size()) out += values.begin()[index];
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::string countText(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so that an inserted comma never shifts a place still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Three digits or fewer skip the loop.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string progressText(const ProgressReport& report) {
  switch (report.phase) {
    case JobPhase::FindingFolders:
      return fill(Text::FindingFolders, {countText(report.count), printableText(report.path)});
    case JobPhase::ReadingFiles: return fill(Text::ReadingFiles, {countText(report.count), printableText(report.path)});
    case JobPhase::WritingPage: return text(Text::WritingPage);
  }
  // The switch has no default, which lets a compiler warn about a phase without a text; this line
  // answers for a value outside the cases.
  return {};
}

std::string outcomeText(JobOutcome outcome, std::uint64_t unreadItems) {
  switch (outcome) {
    // Items that could not be read do not make the job a failure; the page still counts as
    // written, with their number added.
    case JobOutcome::Written:
      return unreadItems == 0
                 ? std::string(text(Text::Ready))
                 : fill(Text::ReadyWithUnread, {countedText(unreadItems, Text::ItemCountOne, Text::ItemCountMany)});
    case JobOutcome::Cancelled: return text(Text::CancelledByUser);
    case JobOutcome::Failed: return text(Text::ErrorOccurred);
  }
  return {};
}

std::string unreadItemsLine(std::uint64_t count) {
  return fill(Text::UnreadItemsLine, {countedText(count, Text::ItemCountOne, Text::ItemCountMany)});
}

namespace {

// A moment as local time, to the minute, in the order scripts sort.
std::string minuteText(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  // localtime() returns storage that a later call may overwrite, so the result is formatted at
  // once.
  const std::tm* local = std::localtime(&time);
  char text[32];
  // A moment that localtime() cannot represent gives null; the plain number of seconds then stands
  // in for the date.
  if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) {
    return std::to_string(unixSeconds);
  }
  return text;
}

// "; +9.2 GB since 2027-01-02 03:00; grew most: /srv/share/video +8.1 GB"
std::string changeText(const SnapshotChange& change) {
  // The amount carries no sign of its own: shrank gives the direction, and zero gets "±" whatever
  // shrank says.
  const std::string size = std::string(change.bytes == 0 ? "±" : change.shrank ? "-" : "+") + sizeText(change.bytes);
  // Without an earlier date the undated pattern is used, as there is no moment to pass to
  // minuteText().
  std::string line = change.since ? fill(Text::SummaryChange, {size, minuteText(*change.since)})
                                  : fill(Text::SummaryChangeUndated, {size});
  if (!change.grewMostPath.empty()) {
    // Appended rather than "+" + text: GCC 12 warns of an overlap (-Wrestrict) that cannot happen.
    std::string grew = "+";
    grew += sizeText(change.grewMostBytes);
    line += fill(Text::SummaryGrewMost, {printableText(change.grewMostPath), grew});
  }
  return line;
}

// Which step of writing the page failed, what failed, and what became of the older page.
std::string pageNotWrittenText(const JobError& error) {
  // The message is built in two parts: the failed step first, then, after an empty line, the state
  // of the older page if there was one.
  const std::string reason = printableText(error.systemMessage);
  std::string text;
  switch (error.pageWrite.step) {
    case platform::OutputPhase::Open: text = fill(Text::PageNotOpenedForWriting, {reason}); break;
    case platform::OutputPhase::Write: text = fill(Text::PageNotWritten, {reason}); break;
    case platform::OutputPhase::Replace: text = fill(Text::PageNotReplaced, {reason}); break;
  }
  switch (error.pageWrite.oldPage) {
    case platform::OldFile::None: break;
    // The local variable text hides the function of that name, hence the qualified call.
    case platform::OldFile::Kept: text += "\n\n" + std::string(user_texts::text(Text::OldPageKept)); break;
    case platform::OldFile::Lost:
      text += "\n\n" + fill(Text::OldPagePartlyOverwritten, {printableText(error.pageWrite.completePage)});
      break;
  }
  return text;
}

}  // namespace

// Joins what was written, the figures and then the optional clauses. Those clauses are appended
// directly, so each pattern must bring its own separator.
std::string summaryLine(const JobSummary& summary, double seconds, std::uint64_t foldersMetAgain) {
  std::string page = summary.pageFile.empty() ? std::string() : printableText(summary.pageFile);
  if (summary.subtreePages > 0) {
    page = fill(Text::SummaryWithSubtreePages,
                {page, countedText(summary.subtreePages, Text::SubtreePageCountOne, Text::SubtreePageCountMany),
                 printableText(summary.subtreePageFolder)});
  }
  std::string exported;
  if (!summary.exportFile.empty()) {
    // An export file named "-" means standard output, which is told in words instead of as a path.
    exported = summary.exportFile == "-" ? std::string(text(Text::SummaryExportToStandardOutput))
                                         : printableText(summary.exportFile);
  }
  // Either part may be empty, and the pattern that joins them is used only when both are there;
  // otherwise the one present stands alone.
  const std::string written = page.empty()       ? exported
                              : exported.empty() ? page
                                                 : fill(Text::SummaryPageAndExport, {page, exported});
  char time[32];
  // One decimal is kept, so 12.34 seconds reads as 12.3; snprintf() cuts anything that would not
  // fit the buffer.
  std::snprintf(time, sizeof time, "%.1f", seconds);
  std::string line =
      fill(Text::SummaryLine, {written, countedText(summary.folders, Text::FolderCountOne, Text::FolderCountMany),
                               countedText(summary.files, Text::FileCountOne, Text::FileCountMany),
                               sizeText(summary.totalSize), sizeText(summary.allocatedSize), time});
  if (summary.unreadableItems > 0) line += fill(Text::SummaryUnreadable, {countText(summary.unreadableItems)});
  if (foldersMetAgain > 0) {
    line +=
        fill(Text::SummaryFoldersMetAgain, {countedText(foldersMetAgain, Text::FolderCountOne, Text::FolderCountMany)});
  }
  if (summary.change) line += changeText(*summary.change);
  return line;
}

std::string cancelledLine(bool oldPageKept) {
  return text(oldPageKept ? Text::CancelledOldPageKept : Text::CancelledNothingWritten);
}

std::string standardOutputFailedLine(const std::string& reason) { return fill(Text::StandardOutputFailed, {reason}); }

std::string unmatchedPatternLine(const std::string& pattern) {
  return fill(Text::UnmatchedPattern, {printableText(pattern)});
}

std::string jobErrorText(const JobError& error) {
  const std::string reason = printableText(error.systemMessage);
  switch (error.kind) {
    // Passes the system's message as it came, because rootUnreadableText() makes it printable
    // itself; passing reason would convert it twice.
    case JobErrorKind::RootUnreadable: return rootUnreadableText(error.path, error.systemMessage);
    case JobErrorKind::ScanEnded: return fill(Text::ScanEnded, {reason});
    case JobErrorKind::OutOfMemory: return fill(Text::OutOfMemory, {reason});
    case JobErrorKind::TemplateUnreadable: return text(Text::TemplateUnreadable);
    case JobErrorKind::NoDirDataPlaceholder: return text(Text::NoDirDataPlaceholder);
    case JobErrorKind::PageNotWritten: return pageNotWrittenText(error);
    case JobErrorKind::PageNotOpened: return fill(Text::PageNotOpened, {reason});
    case JobErrorKind::ExportNotWritten: return fill(Text::ExportNotWritten, {printableText(error.path), reason});
    case JobErrorKind::ImportRefused: return fill(Text::ImportRefused, {printableText(error.path), reason});
    case JobErrorKind::CompareRefused: return fill(Text::CompareRefused, {printableText(error.path), reason});
  }
  return {};
}

namespace {

// A hint below a message. Appended rather than joined with "+": GCC 12 warns
// falsely about the joined form.
std::string onNextLine(const std::string& hint) {
  std::string line(1, '\n');
  line += hint;
  return line;
}

std::string attachHint(const std::string& attachedForm) {
  return onNextLine(fill(Text::AttachValueHint, {printableText(attachedForm)}));
}

}  // namespace

// An empty attachedForm means that there is no spelling to suggest, and the message stays a single
// sentence.
std::string inputFolderMissingText(const std::string& rootFolder, const std::string& attachedForm) {
  std::string text = fill(Text::InputFolderMissing, {printableText(rootFolder)});
  if (!attachedForm.empty()) text += attachHint(attachedForm);
  return text;
}

std::string outputFolderMissingText(const std::string& outputFolder, const std::string& attachedForm,
                                    const std::string& bareFileName) {
  std::string text = fill(Text::OutputFolderMissing, {printableText(outputFolder)});
  // At most one hint is given, and the one about attaching the value goes before the one about the
  // current folder.
  if (!attachedForm.empty()) {
    text += attachHint(attachedForm);
  } else if (!bareFileName.empty()) {
    // A bare file name has no folder part; the current folder must be named.
    text += onNextLine(fill(Text::PageInCurrentFolderHint, {printableText(bareFileName)}));
  }
  return text;
}

std::string inputIsFileText(const std::string& rootFolder) {
  return fill(Text::InputIsFile, {printableText(rootFolder)});
}

// There is a second line in either case: the suggested spelling, or else a pointer to the help.
std::string unknownOptionText(const std::string& word, const std::string& attachedForm) {
  return fill(Text::UnknownOption, {printableText(word)}) +
         (attachedForm.empty() ? onNextLine(text(Text::HelpListsOptions)) : attachHint(attachedForm));
}

std::string settingsFileMovedText(const std::string& reason, const std::string& aside) {
  return fill(Text::SettingsFileMoved, {printableText(reason), printableText(aside)});
}

std::string settingsFileStuckText(const std::string& reason, const std::string& file, const std::string& aside,
                                  const std::string& moveError) {
  return fill(Text::SettingsFileStuck,
              {printableText(reason), printableText(file), printableText(aside), printableText(moveError)});
}

std::string editTemplateLinkText(platform::TextEditor editor) {
  return text(editor == platform::TextEditor::Notepad ? Text::EditTemplateInNotepad : Text::EditTemplateInTextEditor);
}

std::string patternProblemText(const std::string& problem) {
  // The problem ends with one of two fixed reasons. Only that ending is swapped for the current
  // language's text: of 30 characters ending in a 20-character reason, the first 10 stay. A
  // problem with another ending is returned unchanged.
  for (const auto& [reason, key] : {std::pair{kPatternNamesNoItem, Text::PatternNamesNoItem},
                                    std::pair{kPatternSegmentUnusable, Text::PatternSegmentUnusable}}) {
    if (problem.ends_with(reason)) return problem.substr(0, problem.size() - reason.size()) + text(key);
  }
  return problem;
}

std::string leaveOutRefusedText(const std::string& problem) {
  // The reason is translated first, while its ending can still be matched exactly; the result is
  // then made printable as a whole.
  return fill(Text::LeaveOutRefused, {printableText(patternProblemText(problem))});
}

std::string rootMissingText(const std::string& root) { return fill(Text::RootMissing, {printableText(root)}); }

std::string rootNotAFolderText(const std::string& root) { return fill(Text::RootNotAFolder, {printableText(root)}); }

std::string rootUnreadableText(const std::string& root, const std::string& systemMessage) {
  return fill(Text::RootUnreadable, {printableText(root), printableText(systemMessage)});
}

// Units are steps of 1024: 1023 is still told in bytes, and 1536 gives "1.5 KB".
std::string sizeText(std::uint64_t bytes) {
  if (bytes < 1024) return countedText(bytes, Text::ByteCountOne, Text::ByteCountMany);
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // The limit of 5 keeps the index inside kUnits. The largest 64-bit count comes to about 16 EB,
  // so no higher unit is needed.
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  // One decimal, rounded; 1023.96 KB reads as the next unit's 1.0.
  auto tenths = static_cast<std::uint64_t>(std::llround(value * 10));
  // Rounding can reach 1024.0 after the loop has ended: 1048535 bytes are 1023.96 KB, or 10240
  // tenths, and become "1.0 MB".
  if (tenths >= 10240 && unit < 5) {
    tenths = 10;
    ++unit;
  }
  // Whole and tenth are written as integers, so the decimal point does not depend on the C locale:
  // 15 tenths give "1.5".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit];
}

// 65 seconds give "1:05" and 3725 give "1:02:05". The leading figure is not padded, and hours run
// on past 24.
std::string durationText(std::uint64_t seconds) {
  // Appended rather than joined with "+": GCC 12 warns falsely about the joined form.
  auto twoDigits = [](std::uint64_t n) {
    std::string digits = n < 10 ? "0" : "";
    digits += std::to_string(n);
    return digits;
  };
  std::uint64_t hours = seconds / 3600;
  std::uint64_t minutes = seconds / 60 % 60;
  std::string text = hours > 0 ? std::to_string(hours) + ":" + twoDigits(minutes) : std::to_string(minutes);
  return text + ":" + twoDigits(seconds % 60);
}

std::string runFiguresText(std::uint64_t folders, std::uint64_t files, std::uint64_t bytes, std::uint64_t seconds) {
  return fill(Text::RunFigures,
              {countedText(folders, Text::FolderCountOne, Text::FolderCountMany),
               countedText(files, Text::FileCountOne, Text::FileCountMany), sizeText(bytes), durationText(seconds)});
}

std::string pageWrittenText(const std::string& page, std::uint64_t folders, std::uint64_t files, std::uint64_t bytes,
                            std::uint64_t seconds, std::uint64_t unreadItems) {
  const std::string figures = runFiguresText(folders, files, bytes, seconds);
  // The figures are already a finished text; fill() does not look inside its values, so a "%1" in
  // the page's name stays too.
  if (unreadItems == 0) return fill(Text::PageWritten, {page, figures});
  return fill(Text::PageWrittenUnread,
              {page, figures, countedText(unreadItems, Text::ItemCountOne, Text::ItemCountMany)});
}

std::string linkRootRefusedText(const std::string& linkRoot) {
  return fill(Text::LinkRootRefused, {printableText(linkRoot)});
}

namespace {

const char* kindName(const ScanFailure& failure) {
  // The site is asked before the kind: an ended scan has just two names, and a folder met again
  // has one, whatever kind the failure holds.
  if (failure.site == FailureSite::ScanEnded) {
    return failure.kind == FailureKind::OutOfResources ? "OutOfMemory" : "Error";
  }
  if (failure.site == FailureSite::FolderMetAgain) return "AlreadyEntered";
  switch (failure.kind) {
    case FailureKind::PermissionDenied: return "PermissionDenied";
    case FailureKind::NotFound: return "NotFound";
    case FailureKind::PathTooLong: return "PathTooLong";
    case FailureKind::NotAFolder: return "NotAFolder";
    case FailureKind::TooManyLinks: return "TooManyLinks";
    case FailureKind::OutOfResources: return "OutOfResources";
    // Other leaves the switch and shares "IOError" with any value the cases do not name.
    case FailureKind::Other: break;
  }
  return "IOError";
}

// What could not be done, before the quoted path.
const char* actionText(FailureSite site) {
  switch (site) {
    case FailureSite::OpenFolder: return "cannot open folder";
    case FailureSite::ListFolder: return "cannot list folder";
    case FailureSite::ReadFolderTime: return "cannot read the time of folder";
    case FailureSite::ReadDetails: return "cannot read the details of";
    case FailureSite::FolderLinkNotEntered: return "folder link not entered:";
    case FailureSite::FolderMetAgain: return "folder not entered again:";
    case FailureSite::ScanEnded: return "the scan ended";
  }
  return "cannot read";
}

// Built by appending: "'" + text would draw a false overlap warning from the compiler.
std::string quoted(const std::string& path) {
  std::string text(1, '\'');
  text += printableText(path);
  text += '\'';
  return text;
}

// The kind, the path and the system's reason, each once.
std::string description(const ScanFailure& failure) {
  std::string text = std::string(kindName(failure)) + ": " + actionText(failure.site);
  // An ended scan concerns no single item, so no path is quoted for it.
  if (failure.site != FailureSite::ScanEnded) {
    text += ' ';
    text += quoted(failure.path);
  }
  // For the two link sites the path under which the folder was entered first takes the place of
  // the system's message, which is left out.
  if (failure.site == FailureSite::FolderLinkNotEntered) {
    return text + ": already entered as " + quoted(failure.otherPath);
  }
  if (failure.site == FailureSite::FolderMetAgain) {
    return text + ": the same folder was entered as " + quoted(failure.otherPath);
  }
  if (!failure.systemMessage.empty()) text += ": " + printableText(failure.systemMessage);
  return text;
}

}  // namespace

std::string failureLine(const ScanFailure& failure) {
  // Tested before the phase, so a scan that ends while folders are being found does not get the
  // DirSearch() prefix.
  if (failure.site == FailureSite::ScanEnded) return description(failure) + " Exception caught.";
  // No space follows the colon, and scripts read this form: "ERROR in DirSearch():NotFound: cannot
  // open folder '/srv/x'", then the system's reason if there is one.
  if (failure.phase == JobPhase::FindingFolders) return "ERROR in DirSearch():" + description(failure);
  return description(failure);
}

std::string helpText(const std::string& givenName) {
  const bool windows = platform::systemConventions() == platform::SystemConventions::Windows;
  // Takes the POSIX key first and the Windows key second. It returns a std::string because two
  // plain character pointers could not be joined with "+".
  auto forSystem = [windows](Text posix, Text win32) { return std::string(text(windows ? win32 : posix)); };
  // Only the usage part has a value to fill in, the name the program was called by; the other
  // parts are table texts used as they are.
  return fill(Text::HelpUsage, {printableText(givenName)}) + "\n" + text(Text::HelpDescription) + "\n" +
         text(Text::HelpOptionsStart) + forSystem(Text::HelpHiddenAndSystemPosix, Text::HelpHiddenAndSystemWindows) +
         text(Text::HelpOptionsEnd) + "\n" + forSystem(Text::HelpSizesPosix, Text::HelpSizesWindows) + "\n" +
         forSystem(Text::HelpValuesPosix, Text::HelpValuesWindows) + "\n" + text(Text::HelpOutput) + "\n" +
         forSystem(Text::HelpExitStatusPosix, Text::HelpExitStatusWindows);
}

std::string versionText() { return app_info::name() + " " + app_info::version() + "\n"; }

std::string noWindowText(const std::string& reason) { return fill(Text::NoWindow, {reason}); }

}  // namespace user_texts
