// The program's texts in Simplified Chinese.
#include "app/common/user_texts_table.h"

namespace user_texts {

// Holds the Chinese wording of each text key, as one constant table whose entries pair a key with
// its pattern. Numbers in a pattern name values, not positions, so the wording may reorder them:
// SettingsXmlFault puts %2, the byte, before %1, the parser's words. Each One and Many pair
// carries the same wording here, yet both entries stay because the key list has both. Counted
// values arrive with their noun: three unread items become "3 个项目", and ReadyWithUnread turns that
// into "就绪!（3 个项目无法读取）". SummaryUnreadable takes the bare number, so its pattern supplies "个项目"
// itself.
constexpr TextTable kChineseTexts = {
    {Text::ErrorCaption, "错误"},
    {Text::ErrorLinePrefix, "错误"},
    {Text::StartupErrorCaption, "自动化错误"},
    {Text::StartupErrorLinePrefix, "自动化错误"},

    {Text::DefaultTitlePrefix, "快照 "},

    {Text::IdleTitleSuffix, " (帮助按 F1)"},
    {Text::BusyTitleSuffix, " (正在工作... 按 Esc 键取消)"},
    {Text::VersionPrefix, "版本 "},
    {Text::CannotChooseFolder, "无法选择文件夹: "},
    {Text::NotAFolder, "“%1”不是已有的文件夹"},

    {Text::SnapshotTab, "快照"},
    {Text::CustomDesignTab, "自定义设计"},
    {Text::AboutTab, "关于"},
    {Text::RootFolderLabel, "根文件夹:"},
    {Text::BrowseTip, "浏览根文件夹"},
    {Text::IncludeHidden, "包含隐藏项目"},
    {Text::IncludeSystem, "包含系统项目"},
    {Text::FilesAndFoldersTip, "这适用于文件和文件夹"},
    {Text::TitleLabel, "页面标题:"},
    {Text::TitleTip, "设置 HTML 页面标题"},
    {Text::LinkFilesLabel, "链接文件:"},
    {Text::LinkFilesCheck, "启用"},
    {Text::LinkFilesTip, "可以链接文件, 以便您可以从 html 文档中打开它们"},
    {Text::LinkRootTip, "这是将链接到的目标文件. 有关如何制作链接的示例, 请参阅 ReadMe.txt"},
    {Text::CreateButton, " 创建快照"},
    {Text::OpenInBrowser, "就绪后在浏览器中打开"},
    {Text::CustomDesignIntro,
     "您可以根据需要更改生成的 html 文件的外观. 例如, 您可能需要更改徽标和颜色以符合您公司的要求."},
    {Text::CustomDesignTemplate, "如果你知道一些 html/css, 你可以自己修改模板, 以更好地满足你的需要:"},
    {Text::EditTemplateInNotepad, "在记事本中打开 template.html 模板文件"},
    {Text::EditTemplateInTextEditor, "在文本编辑器中打开 template.html 模板文件"},
    {Text::ContactLabel, "如有问题请联系我:"},
    {Text::ContactLink, "打开联系页面"},
    {Text::TranslatorLink, "界面翻译：%1"},
    {Text::ProjectContributors, "Lumenfold 贡献者"},
    {Text::DonateButton, "捐赠"},
    {Text::MoreUtilities, "更多实用程序"},
    {Text::CommandLineTitle, "命令行模式"},
    {Text::CommandLineText, "无需窗口，从脚本或计划任务中生成快照页面。"},
    {Text::ViewerTitle, "快照页面"},
    {Text::ViewerText, "在任何浏览器中浏览、搜索和导出快照，无需服务器。"},
    {Text::MoreInformation, "更多信息"},
    {Text::DonateLink, "捐赠"},
    {Text::LeaveOutLabel, "排除:"},
    {Text::LeaveOutTip, "要排除的名称或根文件夹下的路径，以 ; 分隔，可用 * 和 ?（如 node_modules;.git;*.tmp）"},
    {Text::FollowLinks, "跟随链接"},
    {Text::FollowLinksTip, "进入指向文件夹的链接，每个实际文件夹只进入一次"},
    {Text::StayOnFileSystem, "不跨越文件系统"},
    {Text::StayOnFileSystemTip, "位于其他文件系统上的文件夹保持为空"},
    {Text::RecentRootsTip, "最近使用的根文件夹"},
    {Text::CancelButton, "取消"},
    {Text::OpenPageButton, "打开"},
    {Text::ShowInFolderButton, "在文件夹中显示"},
    {Text::CopyPathButton, "复制路径"},
    {Text::PathCopied, "路径已复制"},
    {Text::PageLanguageLabel, "页面语言:"},
    {Text::PageLanguageTip, "页面文字的语言。默认由查看者的浏览器决定，页面上的开关也可以切换"},
    {Text::PageLanguageViewerChooses, "由浏览器决定"},
    {Text::PageLanguageChinese, "中文"},
    {Text::PageLanguageEnglish, "英文"},
    {Text::CloseDuringRunQuestion, "快照仍在创建中。要取消并关闭窗口吗？\n已有的页面保持不变。"},

    {Text::RootMissing, "根文件夹不存在：%1"},
    {Text::RootNotAFolder, "根文件夹是一个文件，不是文件夹：%1"},
    {Text::RootUnreadable, "无法读取根文件夹：%1\n\n%2"},
    {Text::LeaveOutRefused, "排除项不可用：%1"},
    {Text::PatternNamesNoItem, "该模式没有指定任何项目"},
    {Text::PatternSegmentUnusable, "模式中有一段路径为空、“.”或“..”"},

    {Text::ByteCountOne, "%1 字节"},
    {Text::ByteCountMany, "%1 字节"},
    {Text::FolderCountOne, "%1 个文件夹"},
    {Text::FolderCountMany, "%1 个文件夹"},
    {Text::FileCountOne, "%1 个文件"},
    {Text::FileCountMany, "%1 个文件"},
    {Text::ItemCountOne, "%1 个项目"},
    {Text::ItemCountMany, "%1 个项目"},
    {Text::RunFigures, "%1，%2，%3，用时 %4"},
    {Text::PageWritten, "已写入 %1\n%2"},
    {Text::PageWrittenUnread, "已写入 %1\n%2，%3无法读取"},
    {Text::RunCancelledResult, "已取消，已有的页面保持不变"},
    {Text::RunFailedResult, "未能创建快照，已有的页面保持不变"},

    {Text::HtmlFilesFilter, "HTML files (*.html)"},
    {Text::AllFilesFilter, "All files (*.*)"},
    {Text::ReplacePageQuestion, "%1 已存在。\n要替换它吗？"},

    {Text::LoadingSettings, "加载设置..."},
    {Text::SavingSettings, "正在保存设置..."},

    {Text::FindingFolders, "正在获取文件夹...%1 (%2)"},
    {Text::ReadingFiles, "正在读取文件... %1 (%2)"},
    {Text::WritingPage, "正在生成 HTML 文件..."},
    {Text::Ready, "就绪!"},
    {Text::ReadyWithUnread, "就绪!（%1无法读取）"},
    {Text::CancelledByUser, "用户已取消"},
    {Text::ErrorOccurred, "发生了一个错误..."},

    {Text::UnreadItemsLine, "%1无法读取，页面包含其余的项目"},
    {Text::UnmatchedPattern, "警告：排除模式“%1”没有匹配任何项目"},
    {Text::SummaryLine, "已写入 %1：%2，%3，%4（占用磁盘 %5），用时 %6 秒"},
    {Text::SummaryPageAndExport, "%1 和 %2"},
    {Text::SummaryWithSubtreePages, "%1 及 %3 中的 %2"},
    {Text::SubtreePageCountOne, "%1 个子树页面"},
    {Text::SubtreePageCountMany, "%1 个子树页面"},
    {Text::SummaryExportToStandardOutput, "标准输出上的导出数据"},
    {Text::SummaryUnreadable, "；%1 个项目无法读取"},
    {Text::SummaryFoldersMetAgain, "；%1经由链接再次遇到，未重复进入"},
    {Text::SummaryChange, "；自 %2 起 %1"},
    {Text::SummaryChangeUndated, "；自较早的页面起 %1"},
    {Text::SummaryGrewMost, "；增长最多：%1 %2"},
    {Text::CancelledOldPageKept, "已取消，旧页面保持不变"},
    {Text::CancelledNothingWritten, "已取消，未写入任何内容"},
    {Text::StandardOutputFailed, "无法写入标准输出：%1"},

    {Text::ScanEnded, "扫描未能完成，页面未写入：\n\n%1"},
    {Text::OutOfMemory, "内存不足，页面未写入，旧页面未改动：\n\n%1"},
    {Text::TemplateUnreadable, "无法打开用于阅读的 Template.html"},
    {Text::NoDirDataPlaceholder, "Template.html 中没有 [DIR DATA] 占位符，页面未写入"},
    {Text::PageNotOpenedForWriting, "无法打开要写入的文件:\n\n%1"},
    {Text::PageNotWritten, "无法写入页面：\n\n%1"},
    {Text::PageNotReplaced, "无法用新页面替换旧页面：\n\n%1"},
    {Text::OldPageKept, "旧页面未改动。"},
    {Text::OldPagePartlyOverwritten, "旧页面已被部分覆盖，完整的页面保存在：%1"},
    {Text::PageNotOpened, "无法在浏览器中打开页面：\n\n%1"},
    {Text::ExportNotWritten, "无法写入导出文件 %1：\n\n%2"},
    {Text::ImportRefused, "无法读取导出文件 %1：\n\n%2"},
    {Text::CompareRefused, "无法与页面 %1 比较：%2；未写入任何内容"},

    {Text::InputFolderMissing, "输入路径不存在: %1"},
    {Text::OutputFolderMissing, "输出路径不存在: %1"},
    {Text::AttachValueHint, "（请用“:”连接选项和值，例如 %1）"},
    {Text::PageInCurrentFolderHint, "（页面放在当前文件夹时：-outfile:./%1）"},
    {Text::InputIsFile, "%1 是文件，不是文件夹"},
    {Text::UnknownOption, "未知选项：%1"},
    {Text::HelpListsOptions, "（--help 列出所有选项）"},
    {Text::LinkRootRefused,
     "链接根不可用：%1\n（链接根是文件夹、相对路径，或以 file:、http:、https:、smb: 或 ftp: 开头的地址）"},

    {Text::OptionNeedsValue, "-%1 需要%2（-%1:...）"},
    {Text::OptionNeedsNextWord, "%1 需要一个值（%1 值）"},
    {Text::ValueANumber, "一个数字"},
    {Text::ValuePatterns, "排除模式"},
    {Text::ValueAFile, "一个文件"},
    {Text::ValueImportFile, "一个导出文件，或表示标准输入的 -"},
    {Text::ValueComparedPage, "一个较早的页面"},
    {Text::ValueExportFile, "一个文件，或表示标准输出的 -"},
    {Text::ValueLanguage, "一种语言：zh 或 en"},
    {Text::ThreadsOutOfRange, "-threads:%1：请给出 1 到 %2 之间的数字"},
    {Text::SecondFolder, "%1：%2 之外的第二个文件夹（含空格的值请放在引号中）"},
    {Text::FromWithFolder, "-from 从导出文件读取快照：请不要再指定要扫描的文件夹"},
    {Text::LanguageRefused, "-lang:%1：请给出 zh（中文）或 en（英文）"},

    {Text::SettingsFileMoved, "设置文件无法读取（%1），已移到 %2；能读出的设置已沿用"},
    {Text::SettingsFileStuck, "设置文件无法读取（%1）：%2；无法移到 %3：%4"},
    {Text::SettingsNotRegularFile, "不是普通文件"},
    {Text::SettingsTooLarge, "大于 %1 MB"},
    {Text::SettingsXmlFault, "第 %2 字节处：%1"},
    {Text::SettingsTooDeep, "嵌套超过 %1 层"},
    {Text::SettingsBadEncoding, "不是所声明编码的有效文本"},

    {Text::NoWindowInThisBuild, "此版本不含窗口"},
    {Text::NoDisplay, "没有可以打开窗口的显示器（DISPLAY 和 WAYLAND_DISPLAY 均未设置）"},
    {Text::NoWindow, "%1；要写入页面，请给出 -path:文件夹 和 -outfile:文件，或 文件夹 -o 文件（见 --help）"},

    {Text::HelpUsage,
     "用法: %1 -path:文件夹 -outfile:页面.html [选项]\n"
     "      %1 [选项] 文件夹 -o 页面.html\n"
     "      %1 [选项] 文件夹 --ncdu=导出.json\n"
     "      %1 [选项] --from=导出.json -o 页面.html\n"
     "      %1 [文件夹]\n"},
    {Text::HelpDescription,
     "把文件夹的快照（其下的每个文件夹，以及文件名、大小和时间）写入一个\n"
     "独立的 HTML 页面；需要时也写成 ncdu -f 和 gdu -f 能读取的导出文件。\n"
     "既不写页面也不写导出文件时打开窗口，给出文件夹时将其设为根文件夹。\n"},
    {Text::HelpOptionsStart,
     "选项（-名称、--名称 或 /名称；值写在“:”或“=”之后），\n"
     "以及 POSIX 工具的简写形式：\n"
     "  -path:文件夹        要生成快照的文件夹；只写文件夹也一样\n"
     "  -outfile:文件       要写入的页面（其所在文件夹必须存在）\n"
     "  -o 文件, --output=文件  同上；只有文件名时页面放在当前文件夹\n"
     "  -ncdu:文件          把快照写成 ncdu JSON 导出文件（“-”：标准输出），\n"
     "                      与页面一起写，未指定页面时单独写\n"
     "  -from:文件          用 ncdu 或 gdu 的导出文件（普通或 gzip；“-”：标准\n"
     "                      输入）生成页面，而不扫描文件夹\n"
     "  -compare:页面, --compare=页面  与较早的页面比较：新页面打开时显示变化，\n"
     "                      摘要行说明变化了多少\n"},
    {Text::HelpHiddenAndSystemPosix,
     "  -hidden, -H         包含隐藏项目（以“.”开头的名称）\n"
     "  -system             包含特殊文件和内核文件系统\n"},
    {Text::HelpHiddenAndSystemWindows,
     "  -hidden, -H         包含隐藏项目（带隐藏属性）\n"
     "  -system             包含系统项目（带系统属性）\n"},
    {Text::HelpOptionsEnd,
     "  -follow, -L         跟随指向文件和文件夹的链接（每个文件夹只进入一次）；\n"
     "                      不加此选项时链接按其本身记录\n"
     "  -xdev, -x, --one-file-system  不跨越文件夹所在的文件系统：其他磁盘和\n"
     "                      挂载点的文件夹保持为空\n"
     "  -exclude:模式       排除项目：以“;”分隔的模式，可以是名称（*.tmp）或\n"
     "                      文件夹下的路径（photos/cache）；以“/”结尾时只匹配\n"
     "                      文件夹（node_modules/）；可重复给出，模式累加；\n"
     "                      没有匹配任何项目的模式会在警告中列出\n"
     "  -exclude-from:文件, -X 文件  同上，每行一个模式（“#”：注释）\n"
     "  -threads:N, -t N    用 N 个线程扫描（默认：每个核心一个，4 到 16 个）\n"
     "  -split:N            文件超过 N 个时，每个文件超过 N/10 个的顶层文件夹\n"
     "                      各成一页，放在页面旁的 PAGE.d 文件夹中，\n"
     "                      页面链接到它们\n"
     "  -link[:根]          链接文件，位于根（文件夹或网址）之下；\n"
     "                      不给出根时位于根文件夹本身之下\n"
     "  -title:文本         页面标题（默认：“快照 ”加文件夹）\n"
     "  -lang:zh, -lang:en  页面的语言：中文或英文；不加此选项时由查看者的\n"
     "                      浏览器决定，页面上的开关也可切换\n"
     "  -silent             不显示窗口，也不显示启动时的消息框\n"
     "  -quiet, -q          任务结束时不输出摘要行\n"
     "  -verbose, -v        对跟随链接再次到达的每个文件夹也输出一行\n"
     "                      （计入摘要，只进入一次）\n"
     "  --                  其后的词都是文件夹，而不是选项\n"
     "  -h, --help          显示此帮助\n"
     "  --version           显示版本\n"},
    {Text::HelpSizesPosix,
     "大小指文件长度（表观大小），有多个名称（硬链接）的文件在每个文件夹中只\n"
     "计一次；页面也可以显示占用磁盘的大小（文件占用的块）。此处 1 KB 为\n"
     "1,024 字节。\n"},
    {Text::HelpSizesWindows,
     "大小指文件长度（表观大小），有多个名称（硬链接）的文件在每个文件夹中只\n"
     "计一次；页面也可以显示占用磁盘的大小（文件占用的簇）。此处 1 KB 为\n"
     "1,024 字节。\n"},
    {Text::HelpValuesPosix,
     "值也可以作为下一个词给出（-path /data, -o page.html）；shell 不会展开\n"
     "“:”或“=”之后的“~”。以“/”开头的词是文件夹，除非它是一个选项的名称\n"
     "且不存在这样的文件夹。\n"},
    {Text::HelpValuesWindows,
     "用“:”或“=”连接值（-path:C:\\Data）；含空格的值请放在双引号中\n"
     "（\"-title:My files\"）。\n"},
    {Text::HelpOutput,
     "标准输出为每个无法读取的项目输出一行，供脚本读取：KIND: ACTION 'PATH':\n"
     "REASON，查找文件夹期间前面加“ERROR in DirSearch():”；使用 -ncdu:- 时\n"
     "这些行改为输出到标准错误。\n"
     "标准错误输出各种消息，最后输出一行摘要：写入了什么、文件夹数、文件数、\n"
     "总大小、占用磁盘大小和所用时间。\n"},
    {Text::HelpExitStatusPosix,
     "退出状态：0 页面已写入，1 任务失败、文件夹不存在或标准输出无法写入，\n"
     "2 命令行错误，130 被 Ctrl+C（SIGINT）取消，143 被 SIGTERM 取消\n"
     "（128 加信号编号）。\n"},
    {Text::HelpExitStatusWindows,
     "退出状态：0 页面已写入，1 任务失败、文件夹不存在或标准输出无法写入，\n"
     "2 命令行错误，130 已取消（Ctrl+C 或控制台被关闭）。\n"},
};
// Evaluated by the compiler, which is possible because the table is constexpr, so a failing check
// stops the build and costs nothing at run time. When a key is added, removed or moved in the
// enum, the entry here has to change with it. The check is handed this table alone, so it does not
// compare the %1, %2 of an entry with those of the English one; keep these in step by hand, or a
// value is lost or a marker stays unfilled in one language.
static_assert(coversEveryKeyInOrder(kChineseTexts), "every key once, in the order of user_texts.h");

}  // namespace user_texts
