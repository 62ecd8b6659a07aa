// Both languages' tables, and the texts made from them in English.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/common/language_scope.h"
#include "app/common/user_texts.h"

namespace {

using user_texts::Text;

// The %1 ... %9 a text is filled with.
std::multiset<char> placeholdersOf(const std::string& text) {
  std::multiset<char> found;
  // Writing the bound as i + 1 < size() keeps an empty text from wrapping below zero and stops
  // before a last lone '%'. Repeats are kept: "%1 of %2, %1" gives {1, 1, 2}.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text[i + 1]);
  }
  return found;
}

// Drops the repeats, so one language may use %1 twice where the other uses it once; only a
// placeholder missing from one side makes the two sets differ.
std::set<char> distinct(const std::multiset<char>& placeholders) { return {placeholders.begin(), placeholders.end()}; }

bool isAscii(const std::string& text) {
  // The loop variable has to be unsigned: where char is signed, the bytes of a UTF-8 character are
  // negative and would never reach 0x80. An empty text passes.
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

TEST(UserTextsLanguagesTest, EveryKeyHasBothTextsWithTheSamePlaceholders) {
  for (int i = 0; i < user_texts::kTextCount; ++i) {
    // The cast needs the values of Text to run from 0 to kTextCount - 1 without a gap, the same
    // numbering that coversEveryKeyInOrder compares with the table index.
    const auto key = static_cast<Text>(i);
    // The language is passed outright here, so this test needs no LanguageScope. The calls below
    // that take no language follow the scope in force.
    const std::string english = user_texts::text(key, Language::English);
    const std::string chinese = user_texts::text(key, Language::Chinese);
    EXPECT_FALSE(english.empty()) << "key " << i;
    EXPECT_FALSE(chinese.empty()) << "key " << i;
    EXPECT_EQ(distinct(placeholdersOf(english)), distinct(placeholdersOf(chinese)))
        << "key " << i << ": " << english << " | " << chinese;
    // An English reader meets no Chinese character, not even in punctuation.
    EXPECT_TRUE(isAscii(english)) << "key " << i << ": " << english;
  }
}

TEST(UserTextsLanguagesTest, FillReplacesEachPlaceholderOnceFromTheValues) {
  const LanguageScope english(Language::English);
  // A value that looks like a placeholder is not filled again.
  EXPECT_EQ(user_texts::fill(Text::RootUnreadable, {"/srv/%2", "denied"}),
            "Cannot read the root folder: /srv/%2\n\ndenied");
  // A single value is passed, and the result ends in "and " with its trailing space; no raw
  // placeholder is left in it.
  EXPECT_EQ(user_texts::fill(Text::SummaryPageAndExport, {"a.html"}), "a.html and ");
}

TEST(UserTextsLanguagesTest, CountsHaveThousandsSeparatorsAndEnglishPlurals) {
  const LanguageScope english(Language::English);
  struct Case {
    std::uint64_t folders, files, bytes;
    const char* english;
    const char* chinese;
  };
  // The counts sit on the edges of the rules: 1 is the only singular and 0 takes the plural, 999
  // has no separator and 1,000 has one, 1023 is still shown in bytes, and 1536 / 1024 gives 1.5
  // KB.
  const std::vector<Case> cases = {
      {1, 1, 1, "1 folder, 1 file, 1 byte, took 0:07", "1 个文件夹，1 个文件，1 字节，用时 0:07"},
      {0, 0, 0, "0 folders, 0 files, 0 bytes, took 0:07", "0 个文件夹，0 个文件，0 字节，用时 0:07"},
      {2, 1000003, 1023, "2 folders, 1,000,003 files, 1,023 bytes, took 0:07",
       "2 个文件夹，1,000,003 个文件，1,023 字节，用时 0:07"},
      {999, 1000, 1536, "999 folders, 1,000 files, 1.5 KB, took 0:07", "999 个文件夹，1,000 个文件，1.5 KB，用时 0:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(user_texts::runFiguresText(c.folders, c.files, c.bytes, 7), c.english);
    // This scope ends with each pass of the loop, which brings English back for the first check of
    // the next case. Moved out of the loop, it would break that check.
    const LanguageScope chinese(Language::Chinese);
    EXPECT_EQ(user_texts::runFiguresText(c.folders, c.files, c.bytes, 7), c.chinese);
  }
  EXPECT_EQ(user_texts::countText(0), "0");
  // The largest 64-bit value, 2^64 - 1: 20 digits with six separators, so neither a signed
  // conversion nor a short buffer would get through.
  EXPECT_EQ(user_texts::countText(18446744073709551615ull), "18,446,744,073,709,551,615");
}

TEST(UserTextsLanguagesTest, TheSummaryLineInBothLanguages) {
  JobSummary summary;
  summary.pageFile = "/out/p.html";
  summary.folders = 1;
  summary.files = 12345;
  summary.totalSize = 1;
  // 4096 / 1024 gives the "4.0 KB on disk", which is kept apart from the single byte of content.
  summary.allocatedSize = 4096;
  summary.unreadableItems = 2000;
  {
    const LanguageScope english(Language::English);
    // The last argument counts the folders met again through links: 1 takes the singular clause, 0
    // in the next check drops the clause altogether, and 2 is used for Chinese. The seconds are
    // rounded to one decimal, 3.21 to 3.2.
    EXPECT_EQ(user_texts::summaryLine(summary, 3.21, 1),
              "wrote /out/p.html: 1 folder, 12,345 files, 1 byte (4.0 KB on disk) in 3.2 s; 2,000 unreadable; "
              "1 folder met again through links, not entered twice");
    // "-" as the export file is worded as standard output, not printed as a name.
    summary.exportFile = std::string(1, '-');  // assigned from a literal, GCC 12 warns falsely
    EXPECT_EQ(user_texts::summaryLine(summary, 0, 0),
              "wrote /out/p.html and the export on standard output: 1 folder, 12,345 files, 1 byte (4.0 KB on disk) "
              "in 0.0 s; 2,000 unreadable");
  }
  const LanguageScope chinese(Language::Chinese);
  // The summary is shared by all three checks, so the export has to be emptied again or the
  // Chinese line would name it too.
  summary.exportFile.clear();
  EXPECT_EQ(user_texts::summaryLine(summary, 3.21, 2),
            "已写入 /out/p.html：1 个文件夹，12,345 个文件，1 字节（占用磁盘 4.0 KB），用时 3.2 秒；"
            "2,000 个项目无法读取；2 个文件夹经由链接再次遇到，未重复进入");
}

// The command line's messages, as a reader of English gets them.
TEST(UserTextsLanguagesTest, EnglishMessagesOfTheCommandLine) {
  const LanguageScope english(Language::English);
  EXPECT_EQ(user_texts::unknownOptionText("-bogus", ""), "unknown option: -bogus\n(--help lists the options)");
  EXPECT_EQ(user_texts::inputFolderMissingText("/x", "-path:/x"),
            "the input folder does not exist: /x\n(attach the value with ':', as in -path:/x)");
  EXPECT_EQ(user_texts::outputFolderMissingText("", "", "p.html"),
            "the output folder does not exist: \n(for a page in the current folder: -outfile:./p.html)");
  EXPECT_EQ(user_texts::unreadItemsLine(1), "1 item could not be read; the page holds the rest");
  EXPECT_EQ(user_texts::unreadItemsLine(1200), "1,200 items could not be read; the page holds the rest");
  // The unread count is added in brackets to the plain outcome text.
  EXPECT_EQ(user_texts::outcomeText(JobOutcome::Written, 3), "Ready! (3 items could not be read)");
  EXPECT_EQ(user_texts::progressText({JobPhase::ReadingFiles, 12000, "/srv/a"}), "Reading files... 12,000 (/srv/a)");
  const std::string help = user_texts::helpText("lumenfold");
  // Only the usage lines are pinned word for word, so options can be added further down without
  // touching this test. The help is streamed out because a failed starts_with would otherwise show
  // no text.
  EXPECT_TRUE(
      help.starts_with("Usage: lumenfold -path:FOLDER -outfile:PAGE.html [options]\n"
                       "       lumenfold [options] FOLDER -o PAGE.html\n"))
      << help;
  EXPECT_TRUE(isAscii(help));
}

}  // namespace
