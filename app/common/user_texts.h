#pragma once

#include <cstdint>
#include <string>

#include "job/job_notifier.h"
#include "platform/desktop.h"
#include "snapshot/job_progress.h"

// Every text that the window and the command line show a person: the
// window's labels, the messages, and the texts made from the values the core
// reports. A translation replaces this file (and user_texts.cc).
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
// After kCannotChooseFolder: the folder that is not one (%1).
inline constexpr char kNotAFolder[] = "'%1' is not an existing folder";

// The window's tabs, labels, buttons and tool tips.
inline constexpr char kSnapshotTab[] = "快照";
inline constexpr char kCustomDesignTab[] = "自定义设计";
inline constexpr char kAboutTab[] = "关于";
inline constexpr char kRootFolderLabel[] = "根文件夹:";
inline constexpr char kBrowseTip[] = "浏览根文件夹";
inline constexpr char kIncludeHidden[] = "包含隐藏项目";
inline constexpr char kIncludeSystem[] = "包含系统项目";
inline constexpr char kFilesAndFoldersTip[] = "这适用于文件和文件夹";
inline constexpr char kTitleLabel[] = "页面标题:";
inline constexpr char kTitleTip[] = "设置 HTML 页面标题";
inline constexpr char kLinkFilesLabel[] = "链接文件:";
inline constexpr char kLinkFilesCheck[] = "启用";
inline constexpr char kLinkFilesTip[] = "可以链接文件, 以便您可以从 html 文档中打开它们";
inline constexpr char kLinkRootTip[] = "这是将链接到的目标文件. 有关如何制作链接的示例, 请参阅 ReadMe.txt";
inline constexpr char kCreateButton[] = " 创建快照";
inline constexpr char kOpenInBrowser[] = "就绪后在浏览器中打开";
inline constexpr char kCustomDesignIntro[] = "您可以根据需要更改生成的 html 文件的外观. 例如, 您可能需要更改徽标和颜色以符合您公司的要求.";
inline constexpr char kCustomDesignTemplate[] = "如果你知道一些 html/css, 你可以自己修改模板, 以更好地满足你的需要:";
// The design tab's link, naming the editor it opens.
std::string editTemplateLinkText(platform::TextEditor editor);
inline constexpr char kContactLabel[] = "如有问题请联系我:";
inline constexpr char kContactLink[] = "打开联系页面";
inline constexpr char kTranslatorLink[] = "界面翻译: %1";
inline constexpr char kMoreUtilities[] = "更多实用程序";
inline constexpr char kCommandLineTitle[] = "命令行模式";
inline constexpr char kCommandLineText[] = "无需窗口, 从脚本或计划任务中生成快照页面.";
inline constexpr char kViewerTitle[] = "快照页面";
inline constexpr char kViewerText[] = "在任何浏览器中浏览, 搜索和导出快照, 无需服务器.";
inline constexpr char kMoreInformation[] = "更多信息";
// The About tab's donation link, where the window shows no picture for it.
inline constexpr char kDonateLink[] = "捐赠";
// The options beside the check boxes, and the run's controls below the tabs.
inline constexpr char kLeaveOutLabel[] = "排除:";
inline constexpr char kLeaveOutTip[] =
    "要排除的名称或根文件夹下的路径, 以 ; 分隔, 可用 * 和 ? (如 node_modules;.git;*.tmp)";
inline constexpr char kFollowLinks[] = "跟随链接";
inline constexpr char kFollowLinksTip[] = "进入指向文件夹的链接, 每个实际文件夹只进入一次";
inline constexpr char kStayOnFileSystem[] = "不跨越文件系统";
inline constexpr char kStayOnFileSystemTip[] = "位于其他文件系统上的文件夹保持为空";
inline constexpr char kRecentRootsTip[] = "最近使用的根文件夹";
inline constexpr char kCancelButton[] = "取消";
inline constexpr char kOpenPageButton[] = "打开";
inline constexpr char kShowInFolderButton[] = "在文件夹中显示";
inline constexpr char kCopyPathButton[] = "复制路径";
inline constexpr char kPathCopied[] = "路径已复制";
// Asked when the window is closed while a job runs (caption: the product's name).
inline constexpr char kCloseDuringRunQuestion[] = "快照仍在创建中. 要取消并关闭窗口吗?\n已有的页面保持不变.";

// Why the root folder cannot be snapshot, when the job is asked for (caption kErrorCaption).
std::string rootMissingText(const std::string& root);
std::string rootNotAFolderText(const std::string& root);
std::string rootUnreadableText(const std::string& root, const std::string& systemMessage);
// The window's patterns cannot be used; problem as -exclude states it (caption kErrorCaption).
std::string leaveOutRefusedText(const std::string& problem);

// A size in bytes as a person reads it: "512 字节", "1.5 KB", "2.0 GB".
std::string sizeText(std::uint64_t bytes);
// A duration: "0:07", "12:30", "1:02:03".
std::string durationText(std::uint64_t seconds);
// A running job's figures: folders, files and bytes so far and the time it took.
std::string runFiguresText(std::uint64_t folders, std::uint64_t files, std::uint64_t bytes, std::uint64_t seconds);
// The result of a written page, in two lines: the page (as it is: the
// caller makes it printable), then its figures.
std::string pageWrittenText(const std::string& page, std::uint64_t folders, std::uint64_t files, std::uint64_t bytes,
                            std::uint64_t seconds, std::uint64_t unreadItems);
inline constexpr char kRunCancelledResult[] = "已取消, 已有的页面保持不变";
inline constexpr char kRunFailedResult[] = "未能创建快照, 已有的页面保持不变";

// The save dialog's file type filters.
inline constexpr char kHtmlFilesFilter[] = "HTML files (*.html)";
inline constexpr char kAllFilesFilter[] = "All files (*.*)";

// What the settings store says on standard output when it reads and writes its file.
inline constexpr char kLoadingSettings[] = "加载设置...";
inline constexpr char kSavingSettings[] = "正在保存设置...";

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

// The message of an error that stops a job or spoils its end (caption kErrorCaption).
std::string jobErrorText(const JobError& error);

// The messages of a failed start (caption kAutomationErrorCaption).
// attachedForm: a value given apart, as it should have been written;
// bareFileName: a page named without its folder. Empty when not the cause.
std::string inputFolderMissingText(const std::string& rootFolder, const std::string& attachedForm);
std::string outputFolderMissingText(const std::string& outputFolder, const std::string& attachedForm,
                                    const std::string& bareFileName);
std::string inputIsFileText(const std::string& rootFolder);
std::string unknownOptionText(const std::string& word, const std::string& attachedForm);
// Also shown by the window when its link root is refused (caption kErrorCaption).
std::string linkRootRefusedText(const std::string& linkRoot);

// Told once when the settings file could not be read (reason) and was moved
// to aside, or could not be moved there (moveError).
std::string settingsFileMovedText(const std::string& reason, const std::string& aside);
std::string settingsFileStuckText(const std::string& reason, const std::string& file, const std::string& aside,
                                  const std::string& moveError);

// The line standard output gets for an item that could not be read, without
// its line break. Scripts read these lines: failures met while the folders
// are found start with "ERROR in DirSearch():", the failure that ended a
// scan ends with " Exception caught.", and every other one starts with the
// failure's kind.
std::string failureLine(const ScanFailure& failure);

// The command line's --help and --version texts.
std::string helpText(const std::string& programName);
std::string versionText();

// Why a run that asks for no job cannot have its window, for the command line.
inline constexpr char kNoWindowInThisBuild[] = "this build has no window";
inline constexpr char kNoDisplay[] = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
// The message then: the reason and what to give instead.
std::string noWindowText(const std::string& reason);

}  // namespace user_texts
