/*
 * Runs the settings store against real files in temporary folders, checking the getters, the exact
 * bytes written and what is left in the folder. A test opens a Settings for a file and a computer
 * name, changes values, saves, then often opens the file again, so that only the disk can carry a
 * value across. The cases rest on a split in the file: values directly under the root are shared
 * by all computers, while window position and title sit in an element named after one computer.
 * Slots ending in _data fill the row table for the slot of the same name, which Qt Test then runs
 * once per row.
 */
#include <QtTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/settings/settings.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

using test_support::ListSorted;
using test_support::ReadFileContent;
using test_support::TempDir;
using test_support::WriteFileContent;

namespace {

// Settings takes ownership of the provider, so callers hold one object. Loading is part of this
// call: the first test finds the loading message in the output as soon as it returns. A later Open
// on the same path therefore sees what an earlier Save left on disk.
std::unique_ptr<Settings> Open(const std::string& file, const std::string& computer) {
  return std::make_unique<Settings>(std::make_unique<PortableSettingsProvider>(file, computer));
}

// Captures what is written to standard output while it lives.
class CapturedOutput {
 public:
  // Members are initialised in declaration order, so buffer_ exists before old_ hands its stream
  // buffer to std::cout. Swapping the two declarations would use buffer_ before its construction.
  CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // This body runs before buffer_ is destroyed, so std::cout does not keep a pointer to a dead
  // buffer. Nested captures must end in reverse order.
  ~CapturedOutput() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::stringstream buffer_;
  // The buffer std::cout had before, borrowed and not owned.
  std::streambuf* old_;
};

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void firstSaveWritesTheWholeFile();
  void secondComputerSharesOnlyRoamingValues();
  void storedTextsConvertOrFallBack_data();
  void storedTextsConvertOrFallBack();
  void malformedFileGivesDefaultsAndIsReplaced();
  void unknownElementsAreKept();
  void foreignDocumentIsMovedAside();
  void unwritableFolderIsIgnored();
  void saveKeepsRightsAndLinks();
  void computerNamesBecomeElementNames_data();
  void computerNamesBecomeElementNames();
};

void SettingsTest::firstSaveWritesTheWholeFile() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Must precede Open, which already prints.
  CapturedOutput output;
  auto settings = Open(file, "alpha");
  QCOMPARE(output.text(), std::string("加载设置...\n"));

  // Defaults for a missing file: empty texts, false, and -1 for a window position.
  QCOMPARE(settings->txtRoot(), std::string());
  QCOMPARE(settings->chkHidden(), false);
  QCOMPARE(settings->chkSystem(), false);
  QCOMPARE(settings->chkLinkFiles(), false);
  QCOMPARE(settings->txtLinkRoot(), std::string());
  QCOMPARE(settings->chkOpenOutput(), false);
  QCOMPARE(settings->WindowLeft(), -1);
  QCOMPARE(settings->WindowTop(), -1);
  QCOMPARE(settings->txtTitle(), std::string());
  QVERIFY(!std::filesystem::exists(file));  // reading writes nothing

  // Holds the characters that need escaping: & is stored as &amp;amp; and the angle brackets as
  // &amp;lt; and &amp;gt;, and the reread below must turn them back.
  settings->set_txtRoot("/data/Fotos & <Bilder>");
  settings->set_chkSystem(true);
  // A value of blanks alone survives only because the parser is told to keep whitespace-only text.
  settings->set_txtLinkRoot("  ");
  settings->set_WindowLeft(120);
  settings->set_txtTitle("快照 /data");
  settings->Save();
  QCOMPARE(output.text(), std::string("加载设置...\n正在保存设置...\n"));

  // Values that were not set, such as chkHidden and WindowTop, are written too, with their
  // defaults. Shared values come first, then the computer's own element.
  QCOMPARE(ReadFileContent(file),
           std::string("\xEF\xBB\xBF"
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Settings>\n"
                       "  <txtRoot>/data/Fotos &amp; &lt;Bilder&gt;</txtRoot>\n"
                       "  <chkHidden>False</chkHidden>\n"
                       "  <chkSystem>True</chkSystem>\n"
                       "  <chkLinkFiles>False</chkLinkFiles>\n"
                       "  <txtLinkRoot>  </txtLinkRoot>\n"
                       "  <chkOpenOutput>False</chkOpenOutput>\n"
                       "  <alpha>\n"
                       "    <WindowLeft>120</WindowLeft>\n"
                       "    <WindowTop>-1</WindowTop>\n"
                       "    <txtTitle>快照 /data</txtTitle>\n"
                       "  </alpha>\n"
                       "</Settings>\n"));
  // Written through a temporary file that is gone afterwards.
  QCOMPARE(ListSorted(dir.path()), std::vector<std::string>{"Lumenfold.settings"});

  auto again = Open(file, "alpha");
  QCOMPARE(again->txtRoot(), std::string("/data/Fotos & <Bilder>"));
  QCOMPARE(again->chkSystem(), true);
  QCOMPARE(again->txtLinkRoot(), std::string("  "));  // blanks are a value too
  QCOMPARE(again->WindowLeft(), 120);
  QCOMPARE(again->txtTitle(), std::string("快照 /data"));
}

void SettingsTest::secondComputerSharesOnlyRoamingValues() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  {
    // The scope ends this instance before beta opens, so beta can learn its values only from the
    // file.
    auto alpha = Open(file, "alpha");
    alpha->set_txtRoot("/srv/share");
    alpha->set_chkHidden(true);
    alpha->set_chkLinkFiles(true);
    alpha->set_txtLinkRoot("https://files.example.com/");
    alpha->set_WindowLeft(10);
    alpha->set_WindowTop(20);
    alpha->set_txtTitle("on alpha");
    alpha->Save();
  }
  auto beta = Open(file, "beta");
  QCOMPARE(beta->txtRoot(), std::string("/srv/share"));
  QCOMPARE(beta->chkHidden(), true);
  QCOMPARE(beta->chkLinkFiles(), true);
  QCOMPARE(beta->txtLinkRoot(), std::string("https://files.example.com/"));
  QCOMPARE(beta->WindowLeft(), -1);
  QCOMPARE(beta->WindowTop(), -1);
  QCOMPARE(beta->txtTitle(), std::string());
  beta->set_WindowTop(300);
  beta->Save();

  std::string text = ReadFileContent(file);
  // Saving as beta must leave alpha's element as it was, down to the line breaks.
  QVERIFY(text.find("  <alpha>\n    <WindowLeft>10</WindowLeft>\n    <WindowTop>20</WindowTop>\n"
                    "    <txtTitle>on alpha</txtTitle>\n  </alpha>\n") != std::string::npos);
  // An empty title is an element holding an empty text node, hence the pair of tags and not the
  // short form.
  QVERIFY(text.find("  <beta>\n    <WindowLeft>-1</WindowLeft>\n    <WindowTop>300</WindowTop>\n"
                    "    <txtTitle></txtTitle>\n  </beta>\n</Settings>") != std::string::npos);
  auto alphaAgain = Open(file, "alpha");
  QCOMPARE(alphaAgain->WindowTop(), 20);
  QCOMPARE(alphaAgain->txtTitle(), std::string("on alpha"));
}

void SettingsTest::storedTextsConvertOrFallBack_data() {
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("hidden");
  QTest::addColumn<int>("expectedLeft");
  QTest::addColumn<bool>("expectedHidden");
  QTest::newRow("plain values") << "42" << "True" << 42 << true;
  // Blanks around a value are ignored, and so is the case of a boolean.
  QTest::newRow("blanks and any case") << " 7 " << " true " << 7 << true;
  QTest::newRow("negative") << "-250" << "FALSE" << -250 << false;
  QTest::newRow("not a number") << "left" << "yes" << -1 << false;
  QTest::newRow("empty") << "" << "" << -1 << false;
  // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, so -1 shows that it is
  // rejected and not wrapped. A 1 does not count as true.
  QTest::newRow("beyond 32 bits") << "4294967296" << "1" << -1 << false;
  // The whole text must convert: 1.5 does not yield 1, nor does a word that merely starts with
  // True.
  QTest::newRow("decimal point") << "1.5" << "Truee" << -1 << false;
}

void SettingsTest::storedTextsConvertOrFallBack() {
  QFETCH(QString, left);
  QFETCH(QString, hidden);
  QFETCH(int, expectedLeft);
  QFETCH(bool, expectedHidden);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  WriteFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><chkHidden>" +
                             hidden.toStdString() + "</chkHidden><alpha><WindowLeft>" + left.toStdString() +
                             "</WindowLeft><WindowTop>250</WindowTop></alpha></Settings>");
  auto settings = Open(file, "alpha");
  QCOMPARE(settings->WindowLeft(), expectedLeft);
  QCOMPARE(settings->chkHidden(), expectedHidden);
  // One unusable value must not spoil its neighbour in the same element.
  QCOMPARE(settings->WindowTop(), 250);
}

void SettingsTest::malformedFileGivesDefaultsAndIsReplaced() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // Neither alpha nor Settings is closed. Even txtRoot, complete before the break, is expected to
  // fall back to its default.
  WriteFileContent(file, "<Settings><txtRoot>/data</txtRoot><alpha><WindowLeft>5</WindowLeft>");
  auto settings = Open(file, "alpha");
  QCOMPARE(settings->txtRoot(), std::string());
  QCOMPARE(settings->WindowLeft(), -1);
  settings->set_txtRoot("/new");
  settings->Save();

  auto reread = Open(file, "alpha");
  QCOMPARE(reread->txtRoot(), std::string("/new"));
  QCOMPARE(reread->WindowLeft(), -1);
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test.
  QVERIFY(ReadFileContent(file).rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n", 0) == 0);
}

void SettingsTest::unknownElementsAreKept() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  WriteFileContent(file,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Settings>\n"
            "  <Theme mode=\"dark\"><Accent>blue</Accent><Note>a &amp; b</Note></Theme>\n"
            "  <txtRoot>/old</txtRoot>\n"
            "  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n"
            "  <alpha>\n    <Extra>kept</Extra>\n  </alpha>\n"
            "</Settings>\n");
  auto settings = Open(file, "alpha");
  QCOMPARE(settings->txtRoot(), std::string("/old"));
  QCOMPARE(settings->WindowLeft(), -1);  // gamma's value is not ours
  settings->set_txtRoot("/new");
  settings->Save();

  std::string text = ReadFileContent(file);
  QVERIFY(text.find("  <Theme mode=\"dark\">\n    <Accent>blue</Accent>\n    <Note>a &amp; b</Note>\n"
                    "  </Theme>\n") != std::string::npos);
  QVERIFY(text.find("  <txtRoot>/new</txtRoot>\n") != std::string::npos);
  QVERIFY(text.find("  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n") !=
          std::string::npos);
  // New values go in after Extra but before the line break that precedes the end tag. alpha is at
  // level 1, so its children are indented by 2 * 2 = 4 spaces.
  QVERIFY(text.find("  <alpha>\n    <Extra>kept</Extra>\n    <WindowLeft>-1</WindowLeft>\n") !=
          std::string::npos);
  QCOMPARE(Open(file, "gamma")->WindowLeft(), 5);
}

void SettingsTest::foreignDocumentIsMovedAside() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  const std::string foreign = "<?xml version=\"1.0\"?>\n<Config><txtRoot>/theirs</txtRoot></Config>\n";
  WriteFileContent(file, foreign);
  auto settings = Open(file, "alpha");
  // The root is Config, so its txtRoot is not taken although the name matches.
  QCOMPARE(settings->txtRoot(), std::string());
  settings->set_txtRoot("/ours");
  settings->Save();

  QCOMPARE(ReadFileContent(file + ".foreign"), foreign);
  QCOMPARE(Open(file, "alpha")->txtRoot(), std::string("/ours"));
  // A second foreign file later does not overwrite the first one set aside.
  WriteFileContent(file, foreign);
  // Saved without a change, and the foreign content must still end up under the next free name.
  Open(file, "alpha")->Save();
  QCOMPARE(ReadFileContent(file + ".foreign2"), foreign);
}

void SettingsTest::unwritableFolderIsIgnored() {
  TempDir dir;
  std::string folder = dir / "program";
  std::filesystem::create_directory(folder);
  std::string existing = folder + "/Lumenfold.settings";
  const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><txtRoot>/old</txtRoot></Settings>\n";
  WriteFileContent(existing, old);
  chmod(existing.c_str(), 0444);
  // Comes after the file is written, since a folder without write permission accepts no new
  // entries. The file's own mode blocks writing in place, the folder's blocks a temporary file
  // beside it.
  chmod(folder.c_str(), 0555);

  // Root ignores permission bits, so the saves have to run without privileges. The outcome comes
  // back as text and is compared outside.
  auto result = test_support::RunUnprivileged([&] {
    std::string report;
    // Covers a file that exists but is read-only and one that cannot be created.
    for (std::string file : {existing, folder + "/Other.settings"}) {
      auto settings = Open(file, "alpha");
      settings->set_txtRoot("/new");
      settings->Save();  // must neither throw nor crash
      report += settings->txtRoot() + ";";
    }
    return report;
  });
  QVERIFY2(result.exitedNormally, result.error.c_str());
  // The new value stays in memory for both files although neither could be saved.
  QCOMPARE(result.output, std::string("/new;/new;"));
  QCOMPARE(ReadFileContent(existing), old);
  QCOMPARE(ListSorted(folder), std::vector<std::string>{"Lumenfold.settings"});
}

void SettingsTest::saveKeepsRightsAndLinks() {
  TempDir dir;
  std::string real = dir / "elsewhere.settings";
  std::string link = dir / "Lumenfold.settings";
  WriteFileContent(real, "<Settings><txtRoot>/old</txtRoot></Settings>");
  // Differs from the 0644 a new file gets under the common umask of 022, so a replacement that
  // lost the mode would show.
  chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, link);

  auto settings = Open(link, "alpha");
  QCOMPARE(settings->txtRoot(), std::string("/old"));
  settings->set_txtRoot("/new");
  settings->Save();

  // Renaming a temporary file onto the link's path would have replaced the link itself with a
  // regular file.
  QVERIFY(std::filesystem::is_symlink(link));
  QCOMPARE(Open(real, "alpha")->txtRoot(), std::string("/new"));
  struct stat st {};
  QCOMPARE(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void SettingsTest::computerNamesBecomeElementNames_data() {
  QTest::addColumn<QString>("computer");
  QTest::addColumn<QString>("element");
  QTest::newRow("ordinary") << "alpha" << "alpha";
  QTest::newRow("dots and dashes") << "build-01.example" << "build-01.example";
  // An XML name cannot start with a digit or a dash, so an underscore is put in front and the
  // original character stays.
  QTest::newRow("leading digit") << "7zeta" << "_7zeta";
  QTest::newRow("leading dash") << "-x" << "_-x";
  // Characters replaced inside a name map one to one: "my pc:1" becomes "my_pc_1".
  QTest::newRow("space and colon") << "my pc:1" << "my_pc_1";
  // An element needs a name, so an empty computer name becomes a lone underscore.
  QTest::newRow("empty") << "" << "_";
}

void SettingsTest::computerNamesBecomeElementNames() {
  QFETCH(QString, computer);
  QFETCH(QString, element);
  QCOMPARE(QString::fromStdString(ComputerElementNameFor(computer.toStdString())), element);

  // The same element serves reading and writing.
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  auto first = Open(file, computer.toStdString());
  first->set_WindowTop(77);
  first->Save();
  std::string tag = QStringLiteral("<%1>").arg(element).toStdString();
  QVERIFY(ReadFileContent(file).find(tag) != std::string::npos);
  // Opened with the raw computer name, not the element name. 77 is not the default, so it must
  // have been found under the converted name.
  QCOMPARE(Open(file, computer.toStdString())->WindowTop(), 77);
}

// Supplies a main without a GUI application, so no display is needed. The moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
