/*
 * Checks which desktop tool showInFileManager ends up using, without a real desktop. Shell scripts
 * placed first on PATH record their arguments in files, and the test reads those files back. The
 * exit status given to the dbus-send script decides whether the code under test stops there or
 * goes on to open the folder.
 */
#include "platform/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/make_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Stand-ins for dbus-send and xdg-open first on PATH; each writes its
// arguments, one a line, to a file named after it.
class FakeDesktopTools {
 public:
  explicit FakeDesktopTools(int dbusStatus) {
    tool("dbus-send", dbusStatus);
    tool("xdg-open", 0);
    env_.set("PATH", (dir_.path() + ":" + std::getenv("PATH")).c_str());
  }
  // What the tool was given; waits for one started in the background.
  std::string argumentsOf(const std::string& name) const {
    // Polls up to 500 times, 10 ms apart, so about 5 seconds, because xdg-open is started without
    // being waited for.
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(dir_ / (name + ".args"));
      if (in) return std::string(std::istreambuf_iterator<char>(in), {});
      usleep(10000);
    }
    return "(not run)";
  }
  test_support::ScopedEnv& env() { return env_; }

 private:
  void tool(const std::string& name, int status) {
    const std::string args = dir_ / (name + ".args");
    // The script writes to a .tmp file and renames it when complete, so argumentsOf cannot read a
    // half-written list.
    test_support::writeFileContent(dir_ / name, "#!/bin/sh\nfor a; do echo \"$a\"; done > '" + args + ".tmp'\nmv '" +
                                                    args + ".tmp' '" + args + "'\nexit " + std::to_string(status) +
                                                    "\n");
    chmod((dir_ / name).c_str(), 0755);
  }
  // Declared before env_, so it is destroyed after it.
  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
};

TEST(ShowInFileManager, SelectsTheFileThroughTheBusOrOpensItsFolder) {
  struct Case {
    const char* name;
    const char* bus;
    int dbusStatus;
    bool selected;
  };
  // The last case keeps status 0 so that, if dbus-send were run after all, the folder would not
  // open and the check would fail.
  for (const Case& c :
       {Case{"a file manager on the bus", "unix:path=/run/bus", 0, true},
        Case{"no file manager answers", "unix:path=/run/bus", 1, false}, Case{"no session bus", nullptr, 0, false}}) {
    SCOPED_TRACE(c.name);
    FakeDesktopTools tools(c.dbusStatus);
    tools.env().set("DBUS_SESSION_BUS_ADDRESS", c.bus);
    EXPECT_TRUE(showInFileManager("/srv/pages/my page.html").ok());
    if (c.selected) {
      // The space must arrive as %20, and the newline shows that the argument ends there.
      EXPECT_NE(tools.argumentsOf("dbus-send").find("array:string:file:///srv/pages/my%20page.html\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(tools.argumentsOf("xdg-open"), "/srv/pages\n");
    }
  }
}

}  // namespace
}  // namespace platform
