#pragma once

#include <cstdint>
#include <string>

#include "page/job_notifier.h"
#include "snapshot/job_progress.h"

// Every text that the window and the command line show a person, made from
// the values the core reports. A translation replaces this file (and the
// labels in the window's layout).
namespace user_texts {

// Captions of message boxes (and of the same messages on standard error).
inline constexpr char kErrorCaption[] = "错误";
inline constexpr char kAutomationErrorCaption[] = "自动化错误";

// A page's default title: this, then the root folder.
inline constexpr char kDefaultTitlePrefix[] = "快照 ";

// The window's title suffixes, after the product's name.
inline constexpr char kIdleTitleSuffix[] = " (帮助按 F1)";
inline constexpr char kBusyTitleSuffix[] = " (正在工作... 按 Esc 键取消)";
inline constexpr char kVersionPrefix[] = "版本 ";
inline constexpr char kCannotChooseFolder[] = "无法选择文件夹: ";

// The status text of a running job; paths as they are (the caller makes
// them printable where it must).
std::string progressText(const ProgressReport& report);

// The status text a job leaves when it ends; a written page that lacks
// unreadItems items says how many.
std::string outcomeText(JobOutcome outcome, std::uint64_t unreadItems = 0);

// The line on standard error a job ends with when its page lacks count items.
std::string unreadItemsLine(std::uint64_t count);

// The message of an error that stops a job or spoils its end (caption kErrorCaption).
std::string jobErrorText(const JobError& error);

// The messages of a failed start (caption kAutomationErrorCaption).
// attachedForm: a value given apart, as it should have been written;
// bareFileName: a page named without its folder. Empty when not the cause.
std::string inputFolderMissingText(const std::string& rootFolder, const std::string& attachedForm);
std::string outputFolderMissingText(const std::string& outputFolder, const std::string& attachedForm,
                                    const std::string& bareFileName);
std::string unknownOptionText(const std::string& word, const std::string& attachedForm);
// Also shown by the window when its link root is refused (caption kErrorCaption).
std::string linkRootRefusedText(const std::string& linkRoot);

// The line standard output gets for an item that could not be read, without
// its line break. Scripts read these lines: failures met while the folders
// are found start with "ERROR in DirSearch():", the failure that ended a
// scan ends with " Exception caught.", and every other one starts with the
// failure's kind.
std::string failureLine(const ScanFailure& failure);

}  // namespace user_texts
