// Job settings normalised with POSIX paths.
#include "job/job_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths.h"

namespace {

TEST(NormaliseJobSettingsTest, RootBecomesAFullPathWithoutTrailingSlash) {
  // The relative row depends on where the test runs, so the current folder is read first; at "/"
  // the slash must not double.
  std::string cwd = platform::fullPath(".");
  struct Case {
    std::string given, expected;
  };
  const std::vector<Case> cases = {
      {"/data/photos", "/data/photos"},
      {"/data/photos/", "/data/photos"},
      {"/data//photos/./x/..", "/data/photos"},
      {"/", "/"},
      {"//", "/"},
      {"rel/dir/", cwd == "/" ? "/rel/dir" : cwd + "/rel/dir"},
  };
  for (const Case& c : cases) {
    // A new JobSettings has linkFiles false, so normaliseJobSettings returns right after handling
    // the root.
    JobSettings s;
    s.scan.rootFolder = c.given;
    normaliseJobSettings(s);
    EXPECT_EQ(s.scan.rootFolder, c.expected) << c.given;
  }
}

}  // namespace
