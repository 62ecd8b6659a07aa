/*
 * Checks which settings folder is chosen under different folder permissions and environment
 * variables, and that the host name matches the system's. The folder checks gather their answers
 * into one string inside RunUnprivileged, and the test then compares that string as a whole.
 */
#include "platform/desktop.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

TEST(SettingsFolder, BesideTheProgramWhenWritableOrAlreadyThere) {
  test_support::TempDir dir;
  test_support::MakeTree(dir.path(), {"portable/", "installed/", "kept/Lumenfold.settings"});
  chmod((dir / "portable").c_str(), 0777);
  chmod((dir / "installed").c_str(), 0555);
  chmod((dir / "kept").c_str(), 0555);
  std::string root = dir.path();

  // Root can write despite mode 0555, so with root's rights the read-only folders would not send
  // the settings elsewhere.
  auto result = test_support::RunUnprivileged([root] {
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    std::string out = SettingsFolderFor(root + "/portable", "Lumenfold.settings") + ";" +
                      SettingsFolderFor(root + "/installed", "Lumenfold.settings") + ";" +
                      SettingsFolderFor(root + "/kept", "Lumenfold.settings") + ";";
    // Without (or with a relative) XDG_CONFIG_HOME the folder is below the home folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/ana", 1);
    out += SettingsFolderFor(root + "/installed", "Lumenfold.settings") + ";";
    unsetenv("XDG_CONFIG_HOME");
    out += SettingsFolderFor(root + "/installed", "Lumenfold.settings");
    return out;
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output, root + "/portable;/cfg/lumenfold;" + root +
                               "/kept;/home/ana/.config/lumenfold;/home/ana/.config/lumenfold");
}

TEST(HostName, IsTheSystemsName) {
  char name[256] = {};
  // Passing one byte less than the array holds keeps its last zero in place, so the name ends even
  // if gethostname cuts it off unterminated.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(HostName(), name);
}

}  // namespace
}  // namespace platform
