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

using test_support::listSorted;
using test_support::readFileContent;
using test_support::TempDir;
using test_support::writeFileContent;

namespace {

std::unique_ptr<Settings> open(const std::string& file, const std::string& computer) {
  return std::make_unique<Settings>(std::make_unique<SettingsFile>(file, computer));
}

// Captures what is written to standard output while it lives.
class CapturedOutput {
 public:
  CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::stringstream buffer_;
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
  CapturedOutput output;
  auto settings = open(file, "alpha");
  QCOMPARE(output.text(), std::string("加载设置...\n"));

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

  settings->setRootFolder("/data/Fotos & <Bilder>");
  settings->setIncludeSystem(true);
  settings->setLinkRoot("  ");
  settings->setWindowLeft(120);
  settings->setPageTitle("快照 /data");
  settings->save();
  QCOMPARE(output.text(), std::string("加载设置...\n正在保存设置...\n"));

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
  QTest::newRow("not a number") << "left" << "yes" << -1 << false;
  QTest::newRow("empty") << "" << "" << -1 << false;
  QTest::newRow("beyond 32 bits") << "4294967296" << "1" << -1 << false;
  QTest::newRow("decimal point") << "1.5" << "Truee" << -1 << false;
}

void SettingsTest::storedTextsConvertOrFallBack() {
  QFETCH(QString, left);
  QFETCH(QString, hidden);
  QFETCH(int, expectedLeft);
  QFETCH(bool, expectedHidden);
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><chkHidden>" +
                             hidden.toStdString() + "</chkHidden><alpha><WindowLeft>" + left.toStdString() +
                             "</WindowLeft><WindowTop>250</WindowTop></alpha></Settings>");
  auto settings = open(file, "alpha");
  QCOMPARE(settings->windowLeft(), expectedLeft);
  QCOMPARE(settings->includeHidden(), expectedHidden);
  QCOMPARE(settings->windowTop(), 250);
}

void SettingsTest::malformedFileGivesDefaultsAndIsReplaced() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, "<Settings><txtRoot>/data</txtRoot><alpha><WindowLeft>5</WindowLeft>");
  auto settings = open(file, "alpha");
  QCOMPARE(settings->rootFolder(), std::string());
  QCOMPARE(settings->windowLeft(), -1);
  settings->setRootFolder("/new");
  settings->save();

  auto reread = open(file, "alpha");
  QCOMPARE(reread->rootFolder(), std::string("/new"));
  QCOMPARE(reread->windowLeft(), -1);
  QVERIFY(readFileContent(file).rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n", 0) == 0);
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
  QVERIFY(text.find("  <Theme mode=\"dark\">\n    <Accent>blue</Accent>\n    <Note>a &amp; b</Note>\n"
                    "  </Theme>\n") != std::string::npos);
  QVERIFY(text.find("  <txtRoot>/new</txtRoot>\n") != std::string::npos);
  QVERIFY(text.find("  <gamma>\n    <WindowLeft>5</WindowLeft>\n    <Zoom>2</Zoom>\n  </gamma>\n") !=
          std::string::npos);
  QVERIFY(text.find("  <alpha>\n    <Extra>kept</Extra>\n    <WindowLeft>-1</WindowLeft>\n") !=
          std::string::npos);
  QCOMPARE(open(file, "gamma")->windowLeft(), 5);
}

void SettingsTest::foreignDocumentIsMovedAside() {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  const std::string foreign = "<?xml version=\"1.0\"?>\n<Config><txtRoot>/theirs</txtRoot></Config>\n";
  writeFileContent(file, foreign);
  auto settings = open(file, "alpha");
  QCOMPARE(settings->rootFolder(), std::string());
  settings->setRootFolder("/ours");
  settings->save();

  QCOMPARE(readFileContent(file + ".foreign"), foreign);
  QCOMPARE(open(file, "alpha")->rootFolder(), std::string("/ours"));
  // A second foreign file later does not overwrite the first one set aside.
  writeFileContent(file, foreign);
  open(file, "alpha")->save();
  QCOMPARE(readFileContent(file + ".foreign2"), foreign);
}

void SettingsTest::unwritableFolderIsIgnored() {
  TempDir dir;
  std::string folder = dir / "program";
  std::filesystem::create_directory(folder);
  std::string existing = folder + "/Lumenfold.settings";
  const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><txtRoot>/old</txtRoot></Settings>\n";
  writeFileContent(existing, old);
  chmod(existing.c_str(), 0444);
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
  QCOMPARE(result.output, std::string("/new;/new;"));
  QCOMPARE(readFileContent(existing), old);
  QCOMPARE(listSorted(folder), std::vector<std::string>{"Lumenfold.settings"});
}

void SettingsTest::saveKeepsRightsAndLinks() {
  TempDir dir;
  std::string real = dir / "elsewhere.settings";
  std::string link = dir / "Lumenfold.settings";
  writeFileContent(real, "<Settings><txtRoot>/old</txtRoot></Settings>");
  chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, link);

  auto settings = open(link, "alpha");
  QCOMPARE(settings->rootFolder(), std::string("/old"));
  settings->setRootFolder("/new");
  settings->save();

  QVERIFY(std::filesystem::is_symlink(link));
  QCOMPARE(open(real, "alpha")->rootFolder(), std::string("/new"));
  struct stat st {};
  QCOMPARE(stat(real.c_str(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void SettingsTest::computerNamesBecomeElementNames_data() {
  QTest::addColumn<QString>("computer");
  QTest::addColumn<QString>("element");
  QTest::newRow("ordinary") << "alpha" << "alpha";
  QTest::newRow("dots and dashes") << "build-01.example" << "build-01.example";
  QTest::newRow("leading digit") << "7zeta" << "_7zeta";
  QTest::newRow("leading dash") << "-x" << "_-x";
  QTest::newRow("space and colon") << "my pc:1" << "my_pc_1";
  QTest::newRow("empty") << "" << "_";
}

void SettingsTest::computerNamesBecomeElementNames() {
  QFETCH(QString, computer);
  QFETCH(QString, element);
  QCOMPARE(QString::fromStdString(computerElementNameFor(computer.toStdString())), element);

  // The same element serves reading and writing.
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  auto first = open(file, computer.toStdString());
  first->setWindowTop(77);
  first->save();
  std::string tag = QStringLiteral("<%1>").arg(element).toStdString();
  QVERIFY(readFileContent(file).find(tag) != std::string::npos);
  QCOMPARE(open(file, computer.toStdString())->windowTop(), 77);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_qtest.moc"
