/*
 * Checks the job settings without running a job: the defaults of a new JobSettings, the ending
 * normaliseJobSettings gives each form of link root, and the schemes isRefusedLinkRoot turns down.
 * The last two are separate rules, since normalising does not consult the refusal check.
 */
#include "job/job_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/paths.h"

namespace {

TEST(JobSettingsTest, NewJobSkipsHiddenAndSystemItemsAndLinksNothing) {
  JobSettings s;
  EXPECT_TRUE(s.scan.rootFolder.empty());
  EXPECT_TRUE(s.page.title.empty());
  EXPECT_TRUE(s.page.outputFile.empty());
  EXPECT_FALSE(s.scan.includeHidden);
  EXPECT_FALSE(s.scan.includeSystem);
  EXPECT_FALSE(s.openInBrowser);
  EXPECT_FALSE(s.page.linkFiles);
  EXPECT_TRUE(s.page.linkRoot.empty());
}

TEST(NormaliseJobSettingsTest, LinkRootTable) {
  struct Case {
    bool linkFiles;
    std::string given, expected;
  };
  const std::vector<Case> cases = {
      {true, "http://x.org/files", "http://x.org/files/"},
      {true, "HTTPS://x.org/", "HTTPS://x.org/"},
      {true, "/srv/files", "/srv/files/"},
      {true, "/srv/files/", "/srv/files/"},
      {true, "//server/share", "//server/share"},
      {true, "files", "files"},
      {true, "../up", "../up"},
      {true, "file:///srv", "file:///srv"},
      {true, "", ""},
      {true, "D:\\Archive", "D:\\Archive\\"},
      {true, "D:\\Archive\\", "D:\\Archive\\"},
      {true, "\\\\nas\\share", "\\\\nas\\share"},
      {false, "http://x.org", "http://x.org"},
      {false, "/srv/files", "/srv/files"},
  };
  for (const Case& c : cases) {
    JobSettings s;
    s.scan.rootFolder = "/";
    s.page.linkFiles = c.linkFiles;
    s.page.linkRoot = c.given;
    normaliseJobSettings(s);
    EXPECT_EQ(s.page.linkRoot, c.expected) << c.given;
  }
}

TEST(RefusedLinkRootTest, OnlySchemesThatOpenFiles) {
  // "d:/x" reaches its colon after one letter, which makes it a drive; "a b:c/" stops at the
  // space, before any colon.
  for (const char* accepted : {"", "./", "files/", "/srv/share/", "D:\\Archive", "d:/x", "\\\\nas\\share",
                               "//nas/share", "file:///srv/", "HTTP://x.org/", "https://x.org/", "smb://nas/x",
                               "ftp://x.org/", "a b:c/"}) {
    EXPECT_FALSE(isRefusedLinkRoot(accepted)) << accepted;
  }
  // "x-y.z+w:1" reaches its colon after seven valid characters, so it is a scheme, and not an
  // allowed one.
  for (const char* refused : {"javascript:alert(1)//", "JavaScript:x", "data:text/html,", "vbscript:x", "x-y.z+w:1"}) {
    EXPECT_TRUE(isRefusedLinkRoot(refused)) << refused;
  }
}

}  // namespace
