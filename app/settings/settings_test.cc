// The settings store on every system: the file it writes, values per
// computer, stored texts converted, broken and foreign files set aside, the
// encodings a file declares. What needs POSIX (modes, links, pipes, users)
// is in settings_posix_test.cc.
#include "app/settings/settings_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/language_scope.h"
#include "platform/utf16_text.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using settings_test::kWholeFile;
using settings_test::open;
using test_support::listSorted;
using test_support::readFileContent;
using test_support::TempDir;
using test_support::writeFileContent;

// Captures what is written to standard output while it lives.
class CapturedOutput {
 public:
  // std::cout.rdbuf(new) installs the new buffer and returns the one it replaces, which old_ keeps
  // for the destructor. From here on nothing reaches the real output.
  CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // The old buffer has to go back before buffer_ is destroyed, or std::cout would keep writing
  // into a dead object. A destructor body runs before the members are destroyed, so the order
  // holds.
  ~CapturedOutput() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  // Must stay declared before old_: members are initialised in this order, and the initialiser of
  // old_ already uses buffer_.
  std::stringstream buffer_;
  std::streambuf* old_;
};

// Builds a well-formed file whose txtRoot text lies under depth nested elements. One value stands
// before it and two after it, so a test can see that only the deep value is lost. For depth 2 the
// root reads <txtRoot><a><a>/deep</a></a></txtRoot>.
std::string nestedRoot(int depth) {
  std::string text = "<?xml version=\"1.0\"?>\n<Settings>\n  <chkHidden>True</chkHidden>\n  <txtRoot>";
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "/deep";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text + "</txtRoot>\n  <alpha><WindowLeft>5</WindowLeft><txtTitle>Fotos</txtTitle></alpha>\n</Settings>\n";
}

// UTF-8 text as the bytes of UTF-16 little-endian.
std::string utf16(const std::string& text) {
  // Adds no byte order mark; a caller that wants one puts it in front.
  std::u16string units;
  platform::appendUtf16(text, &units);
  std::string bytes;
  for (char16_t unit : units) {
    // Low byte first: 快 is U+5FEB and becomes EB 5F.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Bytes as hex, for a failure message.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned on purpose: with a signed char, a byte such as 0xE9 would be
  // negative and c >> 4 would index outside digits. As it is, 0xE9 gives "e9 ".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
    out += ' ';
  }
  return out;
}

TEST(SettingsTest, FirstSaveWritesTheWholeFile) {
  // The progress messages compared below are the Chinese ones, so the language has to be fixed
  // before the store is opened.
  const LanguageScope chinese(Language::Chinese);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Has to exist before open(), which already prints the loading message.
  CapturedOutput output;
  auto settings = open(file, "alpha");
  EXPECT_EQ(output.text(), std::string("加载设置...\n"));

  // With no file there, each value has its default: empty texts, False for the switches and -1 for
  // the window position.
  EXPECT_EQ(settings->rootFolder(), std::string());
  EXPECT_EQ(settings->includeHidden(), false);
  EXPECT_EQ(settings->includeSystem(), false);
  EXPECT_EQ(settings->linkFiles(), false);
  EXPECT_EQ(settings->linkRoot(), std::string());
  EXPECT_EQ(settings->openInBrowser(), false);
  EXPECT_EQ(settings->windowLeft(), -1);
  EXPECT_EQ(settings->windowTop(), -1);
  EXPECT_EQ(settings->pageTitle(), std::string());
  EXPECT_TRUE(!std::filesystem::exists(file));  // reading writes nothing

  settings->setRootFolder("/data/Fotos & <Bilder>");
  settings->setIncludeSystem(true);
  // Two blanks, not an empty text: the file must hold them as they are, and the reader must not
  // drop a text made of white space.
  settings->setLinkRoot("  ");
  settings->setWindowLeft(120);
  settings->setPageTitle("快照 /data");
  settings->save();
  // The capture keeps adding up, so the loading message from open() is still in front of the one
  // from save().
  EXPECT_EQ(output.text(), std::string("加载设置...\n正在保存设置...\n"));

  // Compared byte for byte: the mark, the order of the elements, the indents and the escapes.
  // Values that were not set are written too, with their defaults, such as WindowTop with -1. The
  // values of one computer come last, inside the element named after it.
  EXPECT_EQ(readFileContent(file), std::string("\xEF\xBB\xBF"
                                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                               "<Settings>\n"
                                               "  <txtRoot>/data/Fotos &amp; &lt;Bilder&gt;</txtRoot>\n"
                                               "  <chkHidden>False</chkHidden>\n"
                                               "  <chkSystem>True</chkSystem>\n"
                                               "  <chkLinkFiles>False</chkLinkFiles>\n"
                                               "  <txtLinkRoot>  </txtLinkRoot>\n"
                                               "  <chkOpenOutput>False</chkOpenOutput>\n"
                                               "  <Exclude></Exclude>\n"
                                               "  <FollowLinks>False</FollowLinks>\n"
                                               "  <StayOnFileSystem>False</StayOnFileSystem>\n"
                                               "  <SplitAboveFiles>0</SplitAboveFiles>\n"
                                               "  <PageLanguage></PageLanguage>\n"
                                               "  <alpha>\n"
                                               "    <WindowLeft>120</WindowLeft>\n"
                                               "    <WindowTop>-1</WindowTop>\n"
                                               "    <txtTitle>快照 /data</txtTitle>\n"
                                               "    <RecentRoots></RecentRoots>\n"
                                               "  </alpha>\n"
                                               "</Settings>\n"));
  // Written through a temporary file that is gone afterwards.
  EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{"Lumenfold.settings"});

  auto again = open(file, "alpha");
  EXPECT_EQ(again->rootFolder(), std::string("/data/Fotos & <Bilder>"));
  EXPECT_EQ(again->includeSystem(), true);
  EXPECT_EQ(again->linkRoot(), std::string("  "));  // blanks are a value too
  EXPECT_EQ(again->windowLeft(), 120);
  EXPECT_EQ(again->pageTitle(), std::string("快照 /data"));
}

// Values directly under Settings are shared by all computers; window position, title and recent
// roots live in an element per computer. The second computer must therefore see the first one's
// folders and switches but its own defaults for the rest, and its save must leave the first one's
// block in place.
TEST(SettingsTest, SecondComputerSharesOnlyRoamingValues) {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  {
    // The block ends this store before the next one opens, so beta can only know what the file
    // holds.
    auto alpha = open(file, "alpha");
    alpha->setRootFolder("/srv/share");
    alpha->setIncludeHidden(true);
    alpha->setLinkFiles(true);
    alpha->setLinkRoot("https://files.example.com/");
    alpha->setWindowLeft(10);
    alpha->setWindowTop(20);
    alpha->setPageTitle("on alpha");
    alpha->save();
  }
  auto beta = open(file, "beta");
  EXPECT_EQ(beta->rootFolder(), std::string("/srv/share"));
  EXPECT_EQ(beta->includeHidden(), true);
  EXPECT_EQ(beta->linkFiles(), true);
  EXPECT_EQ(beta->linkRoot(), std::string("https://files.example.com/"));
  EXPECT_EQ(beta->windowLeft(), -1);
  EXPECT_EQ(beta->windowTop(), -1);
  EXPECT_EQ(beta->pageTitle(), std::string());
  beta->setWindowTop(300);
  beta->save();

  std::string text = readFileContent(file);
  // RecentRoots shows which block was rewritten. An element given an empty text has a child node
  // and is written with both tags. Read back it has no child, so alpha's block, only carried along
  // by beta's save, now has the short form.
  EXPECT_TRUE(text.find("  <alpha>\n    <WindowLeft>10</WindowLeft>\n    <WindowTop>20</WindowTop>\n"
                        "    <txtTitle>on alpha</txtTitle>\n    <RecentRoots/>\n  </alpha>\n") != std::string::npos);
  // Setting WindowTop alone is enough to get the whole block for beta, the untouched WindowLeft
  // included with its default of -1.
  EXPECT_TRUE(text.find("  <beta>\n    <WindowLeft>-1</WindowLeft>\n    <WindowTop>300</WindowTop>\n"
                        "    <txtTitle></txtTitle>\n    <RecentRoots></RecentRoots>\n  </beta>\n</Settings>") !=
              std::string::npos);
  auto alphaAgain = open(file, "alpha");
  EXPECT_EQ(alphaAgain->windowTop(), 20);
  EXPECT_EQ(alphaAgain->pageTitle(), std::string("on alpha"));
}

TEST(SettingsTest, StoredTextsConvertOrFallBack) {
  struct Case {
    // left and hidden are the raw texts put into the file; the two fields below are what the store
    // must make of them.
    std::string name, left, hidden;
    int expectedLeft;
    bool expectedHidden;
  };
  // Blanks around a value and the case of True and False don't matter; other texts that don't
  // convert as a whole give the default, -1 or false. So "1" and "yes" are not true, and "1.5" is
  // not cut to 1. 4294967296 is 2 to the power of 32: cut to 32 bits it would read as 0, so the -1
  // shows that the range is checked.
  const std::vector<Case> cases = {
      {"plain values", "42", "True", 42, true},
      {"blanks and any case", " 7 ", " true ", 7, true},
      {"negative", "-250", "FALSE", -250, false},
      {"not a number", "left", "yes", -1, false},
      {"empty", "", "", -1, false},
      {"beyond 32 bits", "4294967296", "1", -1, false},
      {"decimal point", "1.5", "Truee", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file = dir / "Lumenfold.settings";
    writeFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><chkHidden>" + c.hidden +
                               "</chkHidden><alpha><WindowLeft>" + c.left +
                               "</WindowLeft><WindowTop>250</WindowTop></alpha></Settings>");
    auto settings = open(file, "alpha");
    EXPECT_EQ(settings->windowLeft(), c.expectedLeft);
    EXPECT_EQ(settings->includeHidden(), c.expectedHidden);
    // A value that can't be converted falls back alone; its neighbour in the same element still
    // reads.
    EXPECT_EQ(settings->windowTop(), 250);
  }
}

TEST(SettingsTest, BrokenFileIsMovedAsideKeepingWhatReads) {
  const LanguageScope chinese(Language::Chinese);
  struct Case {
    std::string name, content, root;
    bool hidden;
    int left;
    std::string title;
  };
  // Returns the file up to and including the marker. The marker must occur in kWholeFile:
  // otherwise find() gives npos and the cut is wherever npos plus the marker's size wraps round
  // to.
  auto cut = [](const std::string& marker) { return kWholeFile.substr(0, kWholeFile.find(marker) + marker.size()); };
  std::string strayMarkup = kWholeFile;
  // 7 is the length of "<alpha>". The two stray brackets come before WindowLeft, so the values
  // above them survive and those below are lost.
  strayMarkup.replace(strayMarkup.find("<alpha>"), 7, "<alpha><<");
  // A value counts only if its element was closed before the fault. The parser goes back to the
  // last whole tag and puts a mark there. After "</WindowLeft>" the mark follows WindowLeft as a
  // sibling, so 5 is kept; after "</WindowLe" the last whole tag is "<WindowLeft>", the element is
  // still open and the result is -1. The 60,000 levels parse without a fault but exceed the depth
  // limit, so only the text in them is dropped.
  const std::vector<Case> cases = {
      {"cut inside a value", cut("<txtTitle>Fo"), "/data", true, 5, ""},
      {"cut after an end tag", cut("</WindowLeft>"), "/data", true, 5, ""},
      {"cut inside an end tag", cut("</WindowLe"), "/data", true, -1, ""},
      {"cut inside the first value", cut("<txtRoot>/da"), "", false, -1, ""},
      {"empty file", "", "", false, -1, ""},
      {"stray markup midway", strayMarkup, "/data", true, -1, ""},
      {"60,000 levels deep", nestedRoot(60000), "", true, 5, "Fotos"},
      {"not valid UTF-16", std::string("\xFF\xFE<\0S\0>\0\xD8", 7), "", false, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file = dir / "Lumenfold.settings";
    writeFileContent(file, c.content);
    writeFileContent(file + ".corrupt", "an older broken file");

    auto settings = open(file, "alpha");
    EXPECT_EQ(settings->rootFolder(), c.root);
    EXPECT_EQ(settings->includeHidden(), c.hidden);
    EXPECT_EQ(settings->windowLeft(), c.left);
    EXPECT_EQ(settings->pageTitle(), c.title);
    // Set aside at once, in place of the older one, and the user told where.
    EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{"Lumenfold.settings.corrupt"});
    // The bytes set aside are those of the broken file, not a repaired form of it, so nothing the
    // user had is lost.
    EXPECT_EQ(readFileContent(file + ".corrupt"), c.content);
    EXPECT_NE(settings->fileNotice().find("已移到 " + file + ".corrupt"), std::string::npos) << settings->fileNotice();

    // Saving writes a new file from the values that could be read. It must open without a notice
    // and give the same values, or each start would set a file aside again.
    settings->save();
    auto reread = open(file, "alpha");
    EXPECT_EQ(reread->fileNotice(), std::string());
    EXPECT_EQ(reread->rootFolder(), c.root);
    EXPECT_EQ(reread->windowLeft(), c.left);
  }
}

TEST(SettingsTest, TextValuesAreWrittenSoTheyReadBack) {
  struct Case {
    std::string name, value, readBack;
  };
  // Characters XML 1.0 can't hold are dropped and the rest is kept. In the third case EF BF BE and
  // EF BF BF are U+FFFE and U+FFFF, C3 lacks its second byte and ED A0 80 is a surrogate, which
  // leaves "xyz(w". 7F is allowed and stays. Carriage returns survive because they are written as
  // &#13;; raw ones would come back as line feeds.
  const std::vector<Case> cases = {
      {"control characters in a title", "Fotos\x01\x08\x0B\x0C\x1F\x7F end", "Fotos\x7F end"},
      {"a NUL-free name with tab and line breaks", "a\tb\nc\r\nd\re", "a\tb\nc\r\nd\re"},
      {"non-characters and bad UTF-8", "x\xEF\xBF\xBEy\xEF\xBF\xBFz\xC3(\xED\xA0\x80w", "xyz(w"},
      {"markup and entities", "<b>&amp;\"'</b>]]>", "<b>&amp;\"'</b>]]>"},
      {"Chinese and astral", "快照 \xF0\x9F\x93\x81", "快照 \xF0\x9F\x93\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file = dir / "Lumenfold.settings";
    auto settings = open(file, "alpha");
    // The same text goes to a value of the computer and to a shared one, so both places in the
    // file are covered.
    settings->setPageTitle(c.value);
    settings->setRootFolder(c.value);
    settings->save();

    auto reread = open(file, "alpha");
    EXPECT_EQ(reread->fileNotice(), std::string());
    EXPECT_EQ(reread->pageTitle(), c.readBack);
    EXPECT_EQ(reread->rootFolder(), c.readBack);
    // Nothing XML 1.0 forbids is in the file, not even as a reference.
    std::string text = readFileContent(file);
    // A raw carriage return would fail here too, since it may appear only as a reference.
    for (char ch : text) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n' || ch == '\t');
    // The semicolons matter: "&#1;" must not match the permitted &#13;. "&#x" must be absent
    // because a UTF-8 file holds characters such as 快 directly.
    for (const char* reference : {"&#1;", "&#8;", "&#31;", "&#x"}) EXPECT_EQ(text.find(reference), std::string::npos);
  }
}

TEST(SettingsTest, UnknownElementsAreKept) {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Unknown content in three places: an element with an attribute under the root, an extra element
  // in another computer's block, and one in our own block, which has none of our values yet.
  writeFileContent(file,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Settings>\n"
            "  <Theme mode=\"dark\"><Accent>blue</Accent><Note>a &amp; b</Note></Theme>\n"
            "  <txtRoot>/old</txtRoot>\n"
            "  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n"
            "  <alpha>\n    <Extra>kept</Extra>\n  </alpha>\n"
            "</Settings>\n");
  auto settings = open(file, "alpha");
  EXPECT_EQ(settings->rootFolder(), std::string("/old"));
  EXPECT_EQ(settings->windowLeft(), -1);  // gamma's value is not ours
  settings->setRootFolder("/new");
  settings->save();

  std::string text = readFileContent(file);
  EXPECT_TRUE(text.find("  <Theme mode=\"dark\"><Accent>blue</Accent><Note>a &amp; b</Note></Theme>\n") !=
              std::string::npos);
  EXPECT_TRUE(text.find("  <txtRoot>/new</txtRoot>\n") != std::string::npos);
  EXPECT_TRUE(text.find("  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n") !=
              std::string::npos);
  // Our block already exists, so the values are added to it after Extra, each on its own line at
  // the indent of the block, before the line break that precedes the end tag.
  EXPECT_TRUE(text.find("  <alpha>\n    <Extra>kept</Extra>\n    <WindowLeft>-1</WindowLeft>\n") != std::string::npos);
  // The other block is not merely kept as text: opened under its own name, it still gives its
  // value.
  EXPECT_EQ(open(file, "gamma")->windowLeft(), 5);
}

TEST(SettingsTest, UnknownContentIsWrittenAsRead) {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Each piece depends on the parser keeping it: the comment, the processing instruction, the
  // CDATA section as CDATA, the blanks between inline elements and the text of Spaced, which is
  // nothing but blanks. Empty stays in its short form because it has no child.
  const std::string unknown =
      "<!-- kept by hand -->\n"
      "  <Notes lang=\"de\">Text <b>fett</b> und\n     <i>kursiv</i>  &amp; <![CDATA[<roh>]]> Ende</Notes>\n"
      "  <?tool option=\"1\"?>\n"
      "  <Empty/><Spaced>   </Spaced>\n";
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n  " + unknown +
                             "  <txtRoot>/old</txtRoot>\n</Settings>\n");
  auto settings = open(file, "alpha");
  settings->setRootFolder("/new");
  settings->save();
  std::string text = readFileContent(file);
  // The search runs from the root tag to the first added element, so it also proves that no extra
  // blank or line break slipped in between and that missing values go after the existing ones.
  EXPECT_TRUE(text.find("<Settings>\n  " + unknown + "  <txtRoot>/new</txtRoot>\n  <chkHidden>") != std::string::npos)
      << text.c_str();
  // And again, unchanged, after a second save.
  open(file, "alpha")->save();
  // By now all the elements exist, so a second save has nothing to insert. If it added indents
  // again, the file would grow with each save.
  EXPECT_EQ(readFileContent(file), text);
}

TEST(SettingsTest, FileKeepsTheEncodingItDeclares) {
  struct Case {
    std::string name;
    std::string before;  // the file, in its encoding
    std::string kept;    // a part of it written back as it was
    std::string title;   // the title set, as the file holds it
    std::string oldRoot;
  };
  // Used both for the file before and for the part that must come back, so the two can't drift
  // apart.
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Settings>\n  <txtRoot>/数据</txtRoot>\n";
  const std::string mark("\xFF\xFE", 2);
  // Characters the encoding lacks are written as hexadecimal references, the others as their
  // bytes. ISO-8859-1 has Æ and ø (C6, F8) but neither 快 nor ё; windows-1251 has ё (B8) but not Æ
  // and ø. The single quotes of the second declaration come back as double ones, because its
  // attributes are written anew.
  const std::vector<Case> cases = {
      {"ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Settings>\n  <Note>Caf\xE9</Note>\n"
       "  <txtRoot>/M\xFCnchen</txtRoot>\n</Settings>\n",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Settings>\n  <Note>Caf\xE9</Note>\n",
       "<txtTitle>&#x5FEB;&#x7167; \xC6r\xF8 &#x451;</txtTitle>", "/München"},
      {"windows-1251",
       "<?xml version='1.0' encoding='windows-1251'?>\n<Settings>\n"
       "  <txtRoot>/\xC4\xE0\xED\xED\xFB\xE5</txtRoot>\n</Settings>\n",
       "encoding=\"windows-1251\"?>\n<Settings>\n  <txtRoot>/\xC4\xE0\xED\xED\xFB\xE5</txtRoot>\n",
       "<txtTitle>&#x5FEB;&#x7167; &#xC6;r&#xF8; \xB8</txtTitle>", "/Данные"},
      // Only the attribute named "encoding" names it: this file is UTF-8.
      {"a look-alike attribute",
       "<?xml version=\"1.0\" encoding.=\"ISO-8859-1\"?>\n<Settings>\n  <txtRoot>/x</txtRoot>\n</Settings>\n",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding.=\"ISO-8859-1\" encoding=\"utf-8\"?>\n",
       "<txtTitle>快照 Ærø ё</txtTitle>", "/x"},
      {"UTF-16 with its mark", mark + utf16(head + "</Settings>\n"), mark + utf16(head),
       utf16("<txtTitle>快照 Ærø ё</txtTitle>"), "/数据"},
  };
  const std::string newTitle = "快照 Ærø ё";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file = dir / "Lumenfold.settings";
    writeFileContent(file, c.before);
    auto settings = open(file, "alpha");
    EXPECT_EQ(settings->rootFolder(), c.oldRoot);
    settings->setPageTitle(newTitle);
    settings->save();

    std::string text = readFileContent(file);
    // The comparison is on raw bytes, and a failure prints hex, as the file need not be UTF-8.
    EXPECT_NE(text.find(c.kept), std::string::npos) << hex(text);
    EXPECT_NE(text.find(c.title), std::string::npos) << hex(text);
    auto reread = open(file, "alpha");
    // Reading turns the references back into characters, so the title is whole even where the
    // encoding can't hold it.
    EXPECT_EQ(reread->pageTitle(), newTitle);
    EXPECT_EQ(reread->rootFolder(), c.oldRoot);
  }
}

TEST(SettingsTest, ForeignDocumentIsMovedAside) {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Well-formed, but its root element is not Settings. It has a txtRoot so that the test can tell
  // that nothing is taken from it.
  const std::string foreign = "<?xml version=\"1.0\"?>\n<Config><txtRoot>/theirs</txtRoot></Config>\n";
  writeFileContent(file, foreign);
  auto settings = open(file, "alpha");
  EXPECT_EQ(settings->rootFolder(), std::string());
  settings->setRootFolder("/ours");
  settings->save();

  EXPECT_EQ(readFileContent(file + ".foreign"), foreign);
  EXPECT_EQ(open(file, "alpha")->rootFolder(), std::string("/ours"));
  // A second foreign file later does not overwrite the first one set aside.
  writeFileContent(file, foreign);
  open(file, "alpha")->save();
  // Unlike a broken file, which replaces an earlier .corrupt, a foreign one gets the next free
  // name, so both are still there.
  EXPECT_EQ(readFileContent(file + ".foreign2"), foreign);
  // Our new file is our own UTF-8, whatever the foreign one was in.
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Config/>\n");
  auto latin = open(file, "alpha");
  latin->setPageTitle("快照");
  latin->save();
  // rfind with position 0 can match only at the start, so this tests for a prefix: the mark
  // followed by our own declaration.
  EXPECT_TRUE(readFileContent(file).rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0) == 0);
  EXPECT_EQ(open(file, "alpha")->pageTitle(), std::string("快照"));
}

TEST(SettingsTest, ComputerNamesBecomeElementNames) {
  struct Case {
    std::string computer, element;
  };
  // A character that can't stand in an element name becomes an underscore, so "my pc:1" has two
  // replaced. A name that starts with a digit or a hyphen, which XML allows only further on, gets
  // an underscore in front, and an empty name becomes a single one.
  const std::vector<Case> cases = {
      {"alpha", "alpha"},     {"build-01.example", "build-01.example"},
      {"7zeta", "_7zeta"},    {"-x", "_-x"},
      {"my pc:1", "my_pc_1"}, {"", "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.computer);
    EXPECT_EQ(computerElementNameFor(c.computer), c.element);

    // The same element serves reading and writing.
    TempDir dir;
    std::string file = dir / "Lumenfold.settings";
    auto first = open(file, c.computer);
    first->setWindowTop(77);
    first->save();
    EXPECT_NE(readFileContent(file).find("<" + c.element + ">"), std::string::npos);
    // A new store, so 77 can only come from the file, found under the converted name.
    EXPECT_EQ(open(file, c.computer)->windowTop(), 77);
  }
}

}  // namespace
