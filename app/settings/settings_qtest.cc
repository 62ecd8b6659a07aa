/*
 * Runs the settings store against real files in temporary folders, each test opening a Settings
 * object on a path, changing values, saving, and then checking both the bytes on disk and what a
 * second object reads from them. Reopening matters because the document stays in memory for the
 * life of an object, so its own getters cannot show what was stored. Several tests are
 * table-driven, with a _data slot supplying the rows. Those that depend on access rights, the
 * current folder or a signal do that part in a child process, so the test process itself is left
 * as it was.
 */
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/settings/settings.h"
#include "platform/signals.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

using test_support::listSorted;
using test_support::readFileContent;
using test_support::TempDir;
using test_support::writeFileContent;

namespace {

// Every call builds a new SettingsFile with nothing loaded, so opening the same path twice reads
// the file again. The tests rely on this to see what a save left on disk.
std::unique_ptr<Settings> open(const std::string& file, const std::string& computer) {
  return std::make_unique<Settings>(std::make_unique<SettingsFile>(file, computer));
}

// Captures what is written to standard output while it lives.
class CapturedOutput {
 public:
  // Swaps the buffer of std::cout for the object's own and remembers the previous one. Create it
  // before the code whose output is wanted, and let nested instances end in reverse order, or the
  // wrong buffer is put back.
  CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // Without this, std::cout would go on writing to buffer_ after it is destroyed.
  ~CapturedOutput() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  // Must stay declared before old_: members are initialised in declaration order, and the
  // initialiser of old_ already uses this stream's buffer.
  std::stringstream buffer_;
  std::streambuf* old_;
};

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test: it fills
// the table for the slot of the same name without the suffix, which then runs once for each row. A
// new test must be declared among the slots, or it is never called.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void firstSaveWritesTheWholeFile();
  void secondComputerSharesOnlyRoamingValues();
  void storedTextsConvertOrFallBack_data();
  void storedTextsConvertOrFallBack();
  void brokenFileIsMovedAsideKeepingWhatReads_data();
  void brokenFileIsMovedAsideKeepingWhatReads();
  void unreadableFileIsMovedAside();
  void textValuesAreWrittenSoTheyReadBack_data();
  void textValuesAreWrittenSoTheyReadBack();
  void unknownElementsAreKept();
  void unknownContentIsWrittenAsRead();
  void fileKeepsTheEncodingItDeclares_data();
  void fileKeepsTheEncodingItDeclares();
  void foreignDocumentIsMovedAside();
  void unwritableFolderIsIgnored();
  void saveKeepsRightsAndLinks();
  void aFileThatIsAPipeIsReadAndASignalEndsTheWait();
  void withoutAFileValuesLiveInMemoryOnly();
  void computerNamesBecomeElementNames_data();
  void computerNamesBecomeElementNames();
};

void SettingsTest::firstSaveWritesTheWholeFile() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // In place before open, because the loading message is expected as soon as the object has been
  // made.
  CapturedOutput output;
  auto settings = open(file, "alpha");
  QCOMPARE(output.text(), std::string("加载设置...\n"));

  // With no file there, the getters give the defaults: empty texts, false, and -1 for a window
  // position.
  QCOMPARE(settings->rootFolder(), std::string());
  QCOMPARE(settings->includeHidden(), false);
  QCOMPARE(settings->includeSystem(), false);
  QCOMPARE(settings->linkFiles(), false);
  QCOMPARE(settings->linkRoot(), std::string());
  QCOMPARE(settings->openInBrowser(), false);
  QCOMPARE(settings->windowLeft(), -1);
  QCOMPARE(settings->windowTop(), -1);
  QCOMPARE(settings->pageTitle(), std::string());
  QVERIFY(!std::filesystem::exists(file));  // reading writes nothing

  // The values are picked for their effect on the XML: markup characters that need escaping, a
  // text of blanks only, and one outside ASCII. WindowTop and chkHidden stay unset on purpose, to
  // see what a save does with them.
  settings->setRootFolder("/data/Fotos & <Bilder>");
  settings->setIncludeSystem(true);
  settings->setLinkRoot("  ");
  settings->setWindowLeft(120);
  settings->setPageTitle("快照 /data");
  settings->save();
  QCOMPARE(output.text(), std::string("加载设置...\n正在保存设置...\n"));

  // The whole file is compared byte for byte, so the order of elements and the indentation are
  // part of the expectation. It starts with the byte-order mark, has the shared values directly
  // under the root and the per-computer ones under alpha. Settings never set are written too, with
  // their defaults, such as -1 for WindowTop.
  QCOMPARE(readFileContent(file),
           std::string("\xEF\xBB\xBF"
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Settings>\n"
                       "  <txtRoot>/data/Fotos &amp; &lt;Bilder&gt;</txtRoot>\n"
                       "  <chkHidden>False</chkHidden>\n"
                       "  <chkSystem>True</chkSystem>\n"
                       "  <chkLinkFiles>False</chkLinkFiles>\n"
                       "  <txtLinkRoot>  </txtLinkRoot>\n"
                       "  <chkOpenOutput>False</chkOpenOutput>\n"
                       "  <Exclude></Exclude>\n"
                       "  <alpha>\n"
                       "    <WindowLeft>120</WindowLeft>\n"
                       "    <WindowTop>-1</WindowTop>\n"
                       "    <txtTitle>快照 /data</txtTitle>\n"
                       "  </alpha>\n"
                       "</Settings>\n"));
  // Written through a temporary file that is gone afterwards.
  QCOMPARE(listSorted(dir.path()), std::vector<std::string>{"Lumenfold.settings"});

  auto again = open(file, "alpha");
  QCOMPARE(again->rootFolder(), std::string("/data/Fotos & <Bilder>"));
  QCOMPARE(again->includeSystem(), true);
  QCOMPARE(again->linkRoot(), std::string("  "));  // blanks are a value too
  QCOMPARE(again->windowLeft(), 120);
  QCOMPARE(again->pageTitle(), std::string("快照 /data"));
}

void SettingsTest::secondComputerSharesOnlyRoamingValues() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  {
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
  // Beta finds the values stored directly under the root, but has no element of its own yet, so
  // the window position and the title come back as defaults rather than as alpha's 10, 20 and "on
  // alpha".
  auto beta = open(file, "beta");
  QCOMPARE(beta->rootFolder(), std::string("/srv/share"));
  QCOMPARE(beta->includeHidden(), true);
  QCOMPARE(beta->linkFiles(), true);
  QCOMPARE(beta->linkRoot(), std::string("https://files.example.com/"));
  QCOMPARE(beta->windowLeft(), -1);
  QCOMPARE(beta->windowTop(), -1);
  QCOMPARE(beta->pageTitle(), std::string());
  beta->setWindowTop(300);
  beta->save();

  std::string text = readFileContent(file);
  // Saving as beta must leave alpha's block as it was and add a second one after it. In beta's
  // block only WindowTop was set; WindowLeft appears as -1 and the title as an empty element.
  QVERIFY(text.find("  <alpha>\n    <WindowLeft>10</WindowLeft>\n    <WindowTop>20</WindowTop>\n"
                    "    <txtTitle>on alpha</txtTitle>\n  </alpha>\n") != std::string::npos);
  QVERIFY(text.find("  <beta>\n    <WindowLeft>-1</WindowLeft>\n    <WindowTop>300</WindowTop>\n"
                    "    <txtTitle></txtTitle>\n  </beta>\n</Settings>") != std::string::npos);
  auto alphaAgain = open(file, "alpha");
  QCOMPARE(alphaAgain->windowTop(), 20);
  QCOMPARE(alphaAgain->pageTitle(), std::string("on alpha"));
}

void SettingsTest::storedTextsConvertOrFallBack_data() {
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("hidden");
  QTest::addColumn<int>("expectedLeft");
  QTest::addColumn<bool>("expectedHidden");
  QTest::newRow("plain values") << "42" << "True" << 42 << true;
  QTest::newRow("blanks and any case") << " 7 " << " true " << 7 << true;
  QTest::newRow("negative") << "-250" << "FALSE" << -250 << false;
  // The default of chkHidden is false as well, so for that column an unknown word and a stored
  // "False" give the same result. Only the rows expecting true prove that the text was understood.
  QTest::newRow("not a number") << "left" << "yes" << -1 << false;
  QTest::newRow("empty") << "" << "" << -1 << false;
  // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0, so the expected -1
  // shows that the value is refused and not wrapped. The "1" beside it shows that a number does
  // not count as true.
  QTest::newRow("beyond 32 bits") << "4294967296" << "1" << -1 << false;
  // A valid beginning is not enough: "1.5" must not be read as 1, nor "Truee" as true.
  QTest::newRow("decimal point") << "1.5" << "Truee" << -1 << false;
}

void SettingsTest::storedTextsConvertOrFallBack() {
  QFETCH(QString, left);
  QFETCH(QString, hidden);
  QFETCH(int, expectedLeft);
  QFETCH(bool, expectedHidden);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  // The row's texts go into the XML unescaped, so a row must not contain markup. WindowTop is the
  // same good value in every row.
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><chkHidden>" +
                             hidden.toStdString() + "</chkHidden><alpha><WindowLeft>" + left.toStdString() +
                             "</WindowLeft><WindowTop>250</WindowTop></alpha></Settings>");
  auto settings = open(file, "alpha");
  QCOMPARE(settings->windowLeft(), expectedLeft);
  QCOMPARE(settings->includeHidden(), expectedHidden);
  // An unusable WindowLeft falls back alone; its neighbour in the same element still reads as 250.
  QCOMPARE(settings->windowTop(), 250);
}

namespace {

// A file with txtRoot, chkHidden, WindowLeft and txtTitle set, in the layout
// the program writes; the rows break it in different ways.
const std::string kWholeFile =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Settings>\n"
    "  <txtRoot>/data</txtRoot>\n"
    "  <chkHidden>True</chkHidden>\n"
    "  <alpha>\n"
    "    <WindowLeft>5</WindowLeft>\n"
    "    <txtTitle>Fotos</txtTitle>\n"
    "  </alpha>\n"
    "</Settings>\n";

// Well-formed settings whose txtRoot holds its text below the given number of nested elements,
// with ordinary values before and after it. A level costs 7 bytes, so 60,000 levels make about 420
// KB, far below the 16 MB limit: it is the depth that is tested, not the size.
std::string nestedRoot(int depth) {
  std::string text = "<?xml version=\"1.0\"?>\n<Settings>\n  <chkHidden>True</chkHidden>\n  <txtRoot>";
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "/deep";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text + "</txtRoot>\n  <alpha><WindowLeft>5</WindowLeft><txtTitle>Fotos</txtTitle></alpha>\n</Settings>\n";
}

}  // namespace

void SettingsTest::brokenFileIsMovedAsideKeepingWhatReads_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("root");
  QTest::addColumn<bool>("hidden");
  QTest::addColumn<int>("left");
  QTest::addColumn<QString>("title");
  // Keeps the file up to and including the first occurrence of the marker. The marker must occur
  // in kWholeFile: if find returns npos, the sum wraps round and the row silently becomes a few
  // bytes from the start of the file.
  auto cut = [](const std::string& marker) {
    return QByteArray::fromStdString(kWholeFile.substr(0, kWholeFile.find(marker) + marker.size()));
  };
  // The title is expected empty, not "Fo": an element still open at the break may hold only part
  // of its value, so it is dropped. WindowLeft was closed before the break and survives, although
  // the alpha element around it is still open.
  QTest::newRow("cut inside a value") << cut("<txtTitle>Fo") << "/data" << true << 5 << "";
  QTest::newRow("cut after an end tag") << cut("</WindowLeft>") << "/data" << true << 5 << "";
  // The 5 is complete here, but its end tag is not, so the element still counts as open and the
  // default -1 is expected.
  QTest::newRow("cut inside an end tag") << cut("</WindowLe") << "/data" << true << -1 << "";
  QTest::newRow("cut inside the first value") << cut("<txtRoot>/da") << "" << false << -1 << "";
  // An empty file is treated as broken and moved aside, unlike a file that does not exist, which
  // gives defaults without a notice.
  QTest::newRow("empty file") << QByteArray() << "" << false << -1 << "";
  // Values before the stray markup are kept; WindowLeft and the title come after it and are lost,
  // even though their own elements are intact.
  QTest::newRow("stray markup midway")
      << QByteArray::fromStdString(kWholeFile).replace("<alpha>", "<alpha><<") << "/data" << true << -1 << "";
  // Only the value that is nested too deeply is left out. The ones that follow it in the file, 5
  // and "Fotos", are still read.
  QTest::newRow("60,000 levels deep") << QByteArray::fromStdString(nestedRoot(60000)) << "" << true << 5
                                       << "Fotos";
  // The length is given because the zero bytes would otherwise end the string. Seven bytes are the
  // two-byte mark and five more, so the last UTF-16 unit lacks its second half. Decoding fails
  // before any parsing, hence no value is recovered.
  QTest::newRow("not valid UTF-16")
      << QByteArray("\xFF\xFE<\0S\0>\0\xD8", 7) << "" << false << -1 << "";
}

void SettingsTest::brokenFileIsMovedAsideKeepingWhatReads() {
  QFETCH(QByteArray, content);
  QFETCH(QString, root);
  QFETCH(bool, hidden);
  QFETCH(int, left);
  QFETCH(QString, title);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, content.toStdString());
  // Put there first to prove that the newly broken file replaces it instead of failing to move or
  // getting another name.
  writeFileContent(file + ".corrupt", "an older broken file");

  auto settings = open(file, "alpha");
  QCOMPARE(QString::fromStdString(settings->rootFolder()), root);
  QCOMPARE(settings->includeHidden(), hidden);
  QCOMPARE(settings->windowLeft(), left);
  QCOMPARE(QString::fromStdString(settings->pageTitle()), title);
  // Set aside at once, in place of the older one, and the user told where.
  QCOMPARE(listSorted(dir.path()), std::vector<std::string>{"Lumenfold.settings.corrupt"});
  QCOMPARE(readFileContent(file + ".corrupt"), content.toStdString());
  QVERIFY2(settings->fileNotice().find("已移到 " + file + ".corrupt") != std::string::npos,
           settings->fileNotice().c_str());

  // The broken file has left its place, so this save creates a new file from the recovered values.
  // Reading it again must give no notice and the same values.
  settings->save();
  auto reread = open(file, "alpha");
  QCOMPARE(reread->fileNotice(), std::string());
  QCOMPARE(QString::fromStdString(reread->rootFolder()), root);
  QCOMPARE(reread->windowLeft(), left);
}

void SettingsTest::unreadableFileIsMovedAside() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, kWholeFile);
  // Mode 0 stops the reading, while renaming depends on the rights of the folder, which is opened
  // to everybody so that the unprivileged child can still move the file. The child is needed
  // because root would read the file regardless of its mode.
  chmod(file.c_str(), 0);
  chmod(dir.path().c_str(), 0777);
  auto result = test_support::runUnprivileged([&] {
    auto settings = open(file, "alpha");
    return settings->rootFolder() + ";" + settings->fileNotice();
  });
  QVERIFY2(result.exitedNormally, result.error.c_str());
  QVERIFY2(result.output.rfind(";设置文件无法读取 (Permission denied), 已移到 " + file + ".corrupt", 0) == 0,
           result.output.c_str());
  QCOMPARE(readFileContent(file + ".corrupt"), kWholeFile);
}

void SettingsTest::textValuesAreWrittenSoTheyReadBack_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QByteArray>("readBack");
  // XML 1.0 forbids the control characters below 0x20 except tab, line feed and carriage return,
  // so they are dropped on saving. 0x7F is allowed and stays.
  QTest::newRow("control characters in a title")
      << QByteArray("Fotos\x01\x08\x0B\x0C\x1F\x7F end") << QByteArray("Fotos\x7F end");
  // XML parsers turn a raw carriage return into a line feed, so this row only passes if the
  // carriage returns are stored as character references.
  QTest::newRow("a NUL-free name with tab and line breaks")
      << QByteArray("a\tb\nc\r\nd\re") << QByteArray("a\tb\nc\r\nd\re");
  // The bytes are U+FFFE, U+FFFF, a lead byte without its continuation, and a surrogate encoded as
  // UTF-8. Just these are removed; the "(" after the lone lead byte is a character of its own and
  // must survive.
  QTest::newRow("non-characters and bad UTF-8")
      << QByteArray("x\xEF\xBF\xBEy\xEF\xBF\xBFz\xC3(\xED\xA0\x80w") << QByteArray("xyz(w");
  QTest::newRow("markup and entities") << QByteArray("<b>&amp;\"'</b>]]>") << QByteArray("<b>&amp;\"'</b>]]>");
  QTest::newRow("Chinese and astral") << QByteArray("快照 \xF0\x9F\x93\x81") << QByteArray("快照 \xF0\x9F\x93\x81");
}

void SettingsTest::textValuesAreWrittenSoTheyReadBack() {
  QFETCH(QByteArray, value);
  QFETCH(QByteArray, readBack);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  auto settings = open(file, "alpha");
  // The same value is stored as a per-computer setting and as a shared one, so both levels of the
  // document are covered.
  settings->setPageTitle(value.toStdString());
  settings->setRootFolder(value.toStdString());
  settings->save();

  auto reread = open(file, "alpha");
  QCOMPARE(reread->fileNotice(), std::string());
  QCOMPARE(QByteArray::fromStdString(reread->pageTitle()), readBack);
  QCOMPARE(QByteArray::fromStdString(reread->rootFolder()), readBack);
  // Nothing XML 1.0 forbids is in the file, not even as a reference.
  std::string text = readFileContent(file);
  // The cast is needed where char is signed: the bytes of non-ASCII UTF-8 characters would be
  // negative there and fail the comparison. A raw carriage return is not accepted either.
  for (char c : text) QVERIFY(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t');
  // Removed characters must not come back as references. Hexadecimal ones are ruled out
  // altogether, since a UTF-8 file can hold every character directly.
  for (const char* reference : {"&#1;", "&#8;", "&#31;", "&#x"}) QVERIFY(text.find(reference) == std::string::npos);
}

void SettingsTest::unknownElementsAreKept() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Settings>\n"
            "  <Theme mode=\"dark\"><Accent>blue</Accent><Note>a &amp; b</Note></Theme>\n"
            "  <txtRoot>/old</txtRoot>\n"
            "  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n"
            "  <alpha>\n    <Extra>kept</Extra>\n  </alpha>\n"
            "</Settings>\n");
  auto settings = open(file, "alpha");
  QCOMPARE(settings->rootFolder(), std::string("/old"));
  QCOMPARE(settings->windowLeft(), -1);  // gamma's value is not ours
  settings->setRootFolder("/new");
  settings->save();

  std::string text = readFileContent(file);
  QVERIFY(text.find("  <Theme mode=\"dark\"><Accent>blue</Accent><Note>a &amp; b</Note></Theme>\n") !=
          std::string::npos);
  QVERIFY(text.find("  <txtRoot>/new</txtRoot>\n") != std::string::npos);
  QVERIFY(text.find("  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n") !=
          std::string::npos);
  // The missing settings are appended after the element already in alpha, with the same
  // indentation, and do not replace the block.
  QVERIFY(text.find("  <alpha>\n    <Extra>kept</Extra>\n    <WindowLeft>-1</WindowLeft>\n") !=
          std::string::npos);
  QCOMPARE(open(file, "gamma")->windowLeft(), 5);
}

void SettingsTest::unknownContentIsWrittenAsRead() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  const std::string unknown =
      "<!-- kept by hand -->\n"
      "  <Notes lang=\"de\">Text <b>fett</b> und\n     <i>kursiv</i>  &amp; <![CDATA[<roh>]]> Ende</Notes>\n"
      "  <?tool option=\"1\"?>\n"
      "  <Empty/><Spaced>   </Spaced>\n";
  // The fragment gathers what a careless round trip would change: a comment, text mixed with
  // elements, a line break inside text, CDATA, a processing instruction, an empty element and one
  // holding only blanks.
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n  " + unknown +
                             "  <txtRoot>/old</txtRoot>\n</Settings>\n");
  auto settings = open(file, "alpha");
  settings->setRootFolder("/new");
  settings->save();
  std::string text = readFileContent(file);
  // Looked up as one piece with the lines around it, so an added or lost blank between the nodes
  // fails too. The settings the file lacked follow after txtRoot.
  QVERIFY2(text.find("<Settings>\n  " + unknown + "  <txtRoot>/new</txtRoot>\n  <chkHidden>") != std::string::npos,
           text.c_str());
  // And again, unchanged, after a second save.
  open(file, "alpha")->save();
  // A save must be repeatable: if the writer added indentation around existing nodes, the file
  // would grow each time.
  QCOMPARE(readFileContent(file), text);
}

void SettingsTest::fileKeepsTheEncodingItDeclares_data() {
  QTest::addColumn<QByteArray>("before");  // the file, in its encoding
  QTest::addColumn<QByteArray>("kept");    // a part of it written back as it was
  QTest::addColumn<QByteArray>("title");   // the title set, as the file holds it
  QTest::addColumn<QString>("oldRoot");
  // Latin-1 has Æ and ø, expected as the single bytes C6 and F8, but neither the Chinese
  // characters nor the Cyrillic ё, which become references.
  QTest::newRow("ISO-8859-1")
      << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Settings>\n  <Note>Caf\xE9</Note>\n"
                    "  <txtRoot>/M\xFCnchen</txtRoot>\n</Settings>\n")
      << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Settings>\n  <Note>Caf\xE9</Note>\n")
      << QByteArray("<txtTitle>&#x5FEB;&#x7167; \xC6r\xF8 &#x451;</txtTitle>") << QStringLiteral("/München");
  // The reverse case: this code page holds ё as the byte B8, while Æ and ø need references. The
  // declaration comes back in double quotes, so the kept part starts at the encoding name.
  QTest::newRow("windows-1251")
      << QByteArray("<?xml version='1.0' encoding='windows-1251'?>\n<Settings>\n"
                    "  <txtRoot>/\xC4\xE0\xED\xED\xFB\xE5</txtRoot>\n</Settings>\n")
      << QByteArray("encoding=\"windows-1251\"?>\n<Settings>\n  <txtRoot>/\xC4\xE0\xED\xED\xFB\xE5</txtRoot>\n")
      << QByteArray("<txtTitle>&#x5FEB;&#x7167; &#xC6;r&#xF8; \xB8</txtTitle>") << QStringLiteral("/Данные");
  // Only the attribute named "encoding" names it: this file is UTF-8.
  QTest::newRow("a look-alike attribute")
      << QByteArray("<?xml version=\"1.0\" encoding.=\"ISO-8859-1\"?>\n<Settings>\n  <txtRoot>/x</txtRoot>\n</Settings>\n")
      << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding.=\"ISO-8859-1\" encoding=\"utf-8\"?>\n")
      << QStringLiteral("<txtTitle>快照 Ærø ё</txtTitle>").toUtf8() << QStringLiteral("/x");
  // Gives the two-byte units in the machine's own byte order, which matches the FF FE mark of the
  // row below on a little-endian machine. The length is passed because ASCII characters contain a
  // zero byte here.
  auto utf16 = [](const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Settings>\n  <txtRoot>/数据</txtRoot>\n");
  QTest::newRow("UTF-16 with its mark")
      << QByteArray("\xFF\xFE", 2) + utf16(head + QStringLiteral("</Settings>\n")) << QByteArray("\xFF\xFE", 2) + utf16(head)
      << utf16(QStringLiteral("<txtTitle>快照 Ærø ё</txtTitle>")) << QStringLiteral("/数据");
}

void SettingsTest::fileKeepsTheEncodingItDeclares() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, kept);
  QFETCH(QByteArray, title);
  QFETCH(QString, oldRoot);
  const std::string newTitle = QStringLiteral("快照 Ærø ё").toStdString();
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, before.toStdString());
  auto settings = open(file, "alpha");
  QCOMPARE(QString::fromStdString(settings->rootFolder()), oldRoot);
  settings->setPageTitle(newTitle);
  settings->save();

  QByteArray text = QByteArray::fromStdString(readFileContent(file));
  // Compared as raw bytes, not as decoded text, since the encoding itself is under test. The
  // failure message is in hex because the content may hold zero bytes.
  QVERIFY2(text.contains(kept), text.toHex(' ').data());
  QVERIFY2(text.contains(title), text.toHex(' ').data());
  auto reread = open(file, "alpha");
  // The references written for characters the encoding lacks must read back as the characters
  // themselves.
  QCOMPARE(reread->pageTitle(), newTitle);
  QCOMPARE(QString::fromStdString(reread->rootFolder()), oldRoot);
}

void SettingsTest::foreignDocumentIsMovedAside() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  const std::string foreign = "<?xml version=\"1.0\"?>\n<Config><txtRoot>/theirs</txtRoot></Config>\n";
  writeFileContent(file, foreign);
  auto settings = open(file, "alpha");
  // The element name matches one of ours, but the root is Config, so "/theirs" must not be picked
  // up as a setting.
  QCOMPARE(settings->rootFolder(), std::string());
  settings->setRootFolder("/ours");
  settings->save();

  // The foreign file is moved at the save, not on reading, so merely opening the settings leaves
  // it where it was.
  QCOMPARE(readFileContent(file + ".foreign"), foreign);
  QCOMPARE(open(file, "alpha")->rootFolder(), std::string("/ours"));
  // A second foreign file later does not overwrite the first one set aside.
  writeFileContent(file, foreign);
  // Nothing has to be changed for this: the save itself moves the foreign file, and since
  // ".foreign" is taken the numbering goes on with 2.
  open(file, "alpha")->save();
  QCOMPARE(readFileContent(file + ".foreign2"), foreign);
  // Our new file is our own UTF-8, whatever the foreign one was in.
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Config/>\n");
  // The file's encoding is only adopted once its root has proved to be ours, so the ISO-8859-1
  // declared here must not carry over into the new file.
  auto latin = open(file, "alpha");
  latin->setPageTitle("快照");
  latin->save();
  QVERIFY(readFileContent(file).rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0) == 0);
  QCOMPARE(open(file, "alpha")->pageTitle(), std::string("快照"));
}

void SettingsTest::unwritableFolderIsIgnored() {
  TempDir dir;
  std::string folder = dir / "program";
  std::filesystem::create_directory(folder);
  std::string existing = folder + "/Lumenfold.settings";
  const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><txtRoot>/old</txtRoot></Settings>\n";
  writeFileContent(existing, old);
  chmod(existing.c_str(), 0444);
  // A folder without write permission allows neither a temporary file nor a rename, so both cases
  // fail to save: replacing the existing file and creating a new one.
  chmod(folder.c_str(), 0555);

  auto result = test_support::runUnprivileged([&] {
    std::string report;
    for (std::string file : {existing, folder + "/Other.settings"}) {
      auto settings = open(file, "alpha");
      settings->setRootFolder("/new");
      settings->save();  // must neither throw nor crash
      report += settings->rootFolder() + ";";
    }
    return report;
  });
  QVERIFY2(result.exitedNormally, result.error.c_str());
  // The failed save does not undo the change in memory; both objects still return the new value.
  QCOMPARE(result.output, std::string("/new;/new;"));
  QCOMPARE(readFileContent(existing), old);
  // Also shows that the failed saves left no partial or temporary file behind.
  QCOMPARE(listSorted(folder), std::vector<std::string>{"Lumenfold.settings"});
}

void SettingsTest::saveKeepsRightsAndLinks() {
  TempDir dir;
  std::string real = dir / "elsewhere.settings";
  std::string link = dir / "Lumenfold.settings";
  writeFileContent(real, "<Settings><txtRoot>/old</txtRoot></Settings>");
  // A mode narrower than usual, so that a replacement created with default rights would be
  // noticed.
  chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, link);

  auto settings = open(link, "alpha");
  QCOMPARE(settings->rootFolder(), std::string("/old"));
  settings->setRootFolder("/new");
  settings->save();

  // Renaming the new file onto the link's own path would turn the link into a regular file and
  // leave the real one with its old content.
  QVERIFY(std::filesystem::is_symlink(link));
  QCOMPARE(open(real, "alpha")->rootFolder(), std::string("/new"));
  struct stat st {};
  QCOMPARE(stat(real.c_str(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void SettingsTest::aFileThatIsAPipeIsReadAndASignalEndsTheWait() {
  TempDir dir;
  std::string pipe = dir / "Lumenfold.settings";
  test_support::makeFifo(pipe);
  {
    std::thread writer([&] { writeFileContent(pipe, "<Settings><txtRoot>/piped</txtRoot></Settings>"); });
    QCOMPARE(open(pipe, "alpha")->rootFolder(), std::string("/piped"));
    writer.join();
  }

  // Nobody writes: the first cancel signal ends the wait, with the status
  // of a cancel by that signal (128 + its number), as for a page or a
  // template that is a pipe.
  constexpr int kCancelled = 128 + SIGTERM;
  pid_t pid = fork();
  QVERIFY(pid >= 0);
  if (pid == 0) {
    platform::installCancelSignals(130);
    open(pipe, "alpha")->rootFolder();
    // _exit runs no destructors or exit handlers, so the child does not clean up objects that
    // belong to the parent, such as the temporary folder.
    _exit(0);
  }
  usleep(300 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  // waitpid returns 0 while the child still runs. After 2000 rounds of 10 ms, about 20 seconds,
  // the child is killed; it then counts as ended by a signal and the check below fails.
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 2000) kill(pid, SIGKILL);  // not ended by the signal: fail rather than hang
    usleep(10 * 1000);
  }
  QVERIFY2(WIFEXITED(status), "ended by a signal, not by the cancel handler");
  QCOMPARE(WEXITSTATUS(status), kCancelled);
}

void SettingsTest::withoutAFileValuesLiveInMemoryOnly() {
  // A user without a home folder has no place for settings: nothing is
  // read, and nothing is written, not even into the current folder.
  TempDir dir;
  // The current folder belongs to the whole process, so it is changed in a child to keep the other
  // tests unaffected.
  auto result = test_support::runInChild([&] {
    if (chdir(dir.path().c_str()) != 0) return std::string("no chdir");
    auto settings = open("", "alpha");
    std::string before = settings->rootFolder();
    settings->setRootFolder("/chosen");
    settings->save();
    return before + ";" + settings->rootFolder();
  });
  QVERIFY2(result.exitedNormally, result.error.c_str());
  QCOMPARE(result.output, std::string(";/chosen"));
  QCOMPARE(listSorted(dir.path()), std::vector<std::string>{});
}

void SettingsTest::computerNamesBecomeElementNames_data() {
  QTest::addColumn<QString>("computer");
  QTest::addColumn<QString>("element");
  QTest::newRow("ordinary") << "alpha" << "alpha";
  QTest::newRow("dots and dashes") << "build-01.example" << "build-01.example";
  QTest::newRow("leading digit") << "7zeta" << "_7zeta";
  // A dash is allowed inside a name but not at its start, so it is kept and an underscore is put
  // in front. The digit in the row above is treated the same way.
  QTest::newRow("leading dash") << "-x" << "_-x";
  // A colon would be read as a namespace separator in XML, so it is replaced like the blank.
  QTest::newRow("space and colon") << "my pc:1" << "my_pc_1";
  QTest::newRow("empty") << "" << "_";
}

void SettingsTest::computerNamesBecomeElementNames() {
  QFETCH(QString, computer);
  QFETCH(QString, element);
  // The mapping is not reversible: "my pc:1" and "my_pc_1" give the same element, so two computers
  // with such names would share their values.
  QCOMPARE(QString::fromStdString(computerElementNameFor(computer.toStdString())), element);

  // The same element serves reading and writing.
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  auto first = open(file, computer.toStdString());
  first->setWindowTop(77);
  first->save();
  std::string tag = QStringLiteral("<%1>").arg(element).toStdString();
  QVERIFY(readFileContent(file).find(tag) != std::string::npos);
  // The second object gets the raw computer name again and must derive the same element from it,
  // or the 77 would not be found.
  QCOMPARE(open(file, computer.toStdString())->windowTop(), 77);
}

// Starts without a graphical application object, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_qtest.moc"
