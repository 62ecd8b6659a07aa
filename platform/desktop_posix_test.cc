#include "platform/desktop.h"

#include <pwd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/make_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

TEST(SettingsFolder, BesideAPortableCopyWhenWritableOrAlreadyThere) {
  test_support::TempDir dir;
  // A portable copy has its template beside it; an installed program finds
  // its template elsewhere and never keeps settings beside itself, even in
  // a folder it may write to or one that holds a settings file.
  test_support::makeTree(dir.path(), {"portable/template.html", "readonly/template.html",
                                      "kept/template.html", "kept/Lumenfold.settings", "installed/",
                                      "installed-writable/", "installed-kept/Lumenfold.settings"});
  chmod((dir / "portable").c_str(), 0777);
  chmod((dir / "readonly").c_str(), 0555);
  chmod((dir / "kept").c_str(), 0555);
  chmod((dir / "installed").c_str(), 0555);
  chmod((dir / "installed-writable").c_str(), 0777);
  std::string root = dir.path();

  auto result = test_support::runUnprivileged([root] {
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    std::string out;
    for (const char* folder : {"portable", "readonly", "kept", "installed-writable", "installed-kept"}) {
      out += settingsFolderFor(root + "/" + folder, "Lumenfold.settings") + ";";
    }
    // Without (or with a relative) XDG_CONFIG_HOME the folder is below the home folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/ana", 1);
    out += settingsFolderFor(root + "/installed", "Lumenfold.settings") + ";";
    unsetenv("XDG_CONFIG_HOME");
    out += settingsFolderFor(root + "/installed", "Lumenfold.settings");
    return out;
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output, root + "/portable;/cfg/lumenfold;" + root +
                               "/kept;/cfg/lumenfold;/cfg/lumenfold;/home/ana/.config/lumenfold;"
                               "/home/ana/.config/lumenfold");
}

TEST(SettingsFolder, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
  test_support::TempDir dir;
  test_support::makeTree(dir.path(), {"installed/", "portable/template.html"});
  chmod((dir / "portable").c_str(), 0777);
  const std::string installed = dir / "installed", portable = dir / "portable";
  auto result = test_support::runInChild([&] {
    unsetenv("XDG_CONFIG_HOME");
    std::string out;
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
      if (home) {
        setenv("HOME", home, 1);
      } else {
        unsetenv("HOME");
      }
      out += settingsFolderFor(installed, "Lumenfold.settings") + ";";
    }
    // A user the database does not know, as a container may run a job:
    // there is no home folder, and the settings are kept nowhere; a
    // portable copy still keeps them beside itself.
    uid_t unknown = 3999999;
    while (getpwuid(unknown) != nullptr) ++unknown;
    if (geteuid() == 0 && setresuid(unknown, unknown, unknown) == 0) {
      out += settingsFolderFor(installed, "Lumenfold.settings") + ";" +
             settingsFolderFor(portable, "Lumenfold.settings");
    } else {
      out += "not root";
    }
    return out;
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  const struct passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  const std::string own = std::string(me->pw_dir) + "/.config/lumenfold;";
  const std::string expected = own + own + own;
  if (result.output.ends_with("not root")) {
    EXPECT_EQ(result.output, expected + "not root");
  } else {
    EXPECT_EQ(result.output, expected + ";" + portable);
  }
}

// A desktop with a fake xdg-mime that names a fake editor, which notes the
// file it was asked to open. Only its own programs are on the search path,
// and a terminal only when asked for.
class FakeDesktop {
 public:
  enum class Terminal { None, Installed };

  explicit FakeDesktop(const std::string& entryText, Terminal terminal = Terminal::None) {
    test_support::makeTree(dir_.path(), {"bin/", "data/applications/"});
    script("bin/xdg-mime", "#!/bin/sh\n[ \"$*\" = \"query default text/plain\" ] && echo pad.desktop\n");
    script("bin/pad", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (dir_ / "opened.tmp") + "\"\n/bin/mv \"" +
                          (dir_ / "opened.tmp") + "\" \"" + (dir_ / "opened") + "\"\n");
    if (terminal == Terminal::Installed) {
      script("bin/x-terminal-emulator", "#!/bin/sh\n[ \"$1\" = -e ] || exit 2\nshift\nexec \"$@\"\n");
    }
    std::string entry = entryText;
    for (auto at = entry.find("@BIN@"); at != std::string::npos; at = entry.find("@BIN@")) {
      entry.replace(at, 5, dir_ / "bin");
    }
    test_support::writeFileContent(dir_ / "data/applications/pad.desktop", entry);
    env_.set("PATH", (dir_ / "bin").c_str());
    env_.set("XDG_DATA_HOME", (dir_ / "data").c_str());
  }
  // What the editor was given; waits for the editor, which runs on its own.
  std::string opened() const {
    for (int i = 0; i < 1000; ++i) {
      if (access((dir_ / "opened").c_str(), F_OK) == 0) {
        std::ifstream in(dir_ / "opened");
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
      usleep(10000);
    }
    return "(the editor never ran)";
  }

 private:
  void script(const std::string& relative, const std::string& text) {
    test_support::writeFileContent(dir_ / relative, text);
    chmod((dir_ / relative).c_str(), 0755);
  }
  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST(OpenInTextEditor, StartsTheDefaultEditorWithTheFile) {
  FakeDesktop desktop("[Desktop Entry]\nName=Pad\nExec=@BIN@/pad %f\n");
  EXPECT_TRUE(openInTextEditor("/t/my \"template\".html").ok());
  EXPECT_EQ(desktop.opened(), "/t/my \"template\".html");
}

TEST(OpenInTextEditor, RunsAnEditorThatNeedsATerminalInTheTerminal) {
  const std::string entry = "[Desktop Entry]\nName=Pad\nExec=@BIN@/pad %f\nTerminal=true\n";
  {
    FakeDesktop desktop(entry, FakeDesktop::Terminal::Installed);
    EXPECT_TRUE(openInTextEditor("/t/my template.html").ok());
    EXPECT_EQ(desktop.opened(), "/t/my template.html");
  }
  FakeDesktop withoutTerminal(entry);
  EXPECT_FALSE(openInTextEditor("/t/template.html").ok());
}

TEST(HostName, IsTheSystemsName) {
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(hostName(), name);
}

}  // namespace
}  // namespace platform
