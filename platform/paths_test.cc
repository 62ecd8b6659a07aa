// Path text on every system: the same checks, with the cases of the system
// the tests run on (its roots and separator) and the cases that read alike
// on both.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::makeTree;
using test_support::TempDir;

constexpr bool kWindows = kPathSeparator == '\\';

// The two tables may differ in length, so each size is deduced separately. The span points into
// the caller's array, which must outlive it.
template <typename Case, std::size_t P, std::size_t W>
std::span<const Case> casesOfThisSystem(const Case (&posix)[P], const Case (&windows)[W]) {
  if (kWindows) return windows;
  return posix;
}

TEST(PathTextTest, FullPathFoldsDotsSeparatorsAndTrailingSeparator) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case posix[] = {
      {"/", "/"},
      {"//", "/"},
      {"/a/b", "/a/b"},
      {"/a/b/", "/a/b"},
      {"/a//b///c", "/a/b/c"},
      {"/a/./b/.", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/a/../..", "/"},
      {"/..", "/"},
      {"/a b/.hidden/c.d", "/a b/.hidden/c.d"},
      {"/a/..b/...", "/a/..b/..."},  // only exact "." and ".." fold
  };
  // Drive roots keep their separator; either separator is read, "\" written.
  const Case windows[] = {
      {"C:\\", "C:\\"},
      {"C:/", "C:\\"},
      {"C:\\Data\\", "C:\\Data"},
      {"c:\\Data", "c:\\Data"},  // letter case as given
      {"C:/Data//x/./y/../z", "C:\\Data\\x\\z"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"\\\\server\\share\\a\\b\\", "\\\\server\\share\\a\\b"},
  };
  // The input is printed with a failure because all rows share this one expectation.
  for (const Case& c : casesOfThisSystem(posix, windows)) EXPECT_EQ(fullPath(c.in), c.out) << c.in;
}

TEST(PathTextTest, FullPathResolvesRelativePathsAgainstTheCurrentFolder) {
  TempDir dir;
  makeTree(dir.path(), {"sub/"});
  // The current folder belongs to the whole process, so it is kept here and put back at the end.
  // The checks between are EXPECT, which carries on after a failure and so still reaches that last
  // step.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir / "sub");
  // The temporary folder itself may sit below a link; compare with the
  // current folder as the system reports it.
  const std::string here = std::filesystem::current_path().string();
  // Cutting at the last separator turns a folder ending in "sub" into the one above it, the
  // expected base for "../z".
  const std::string parent = here.substr(0, here.rfind(kPathSeparator));
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(fullPath(""), here);
  EXPECT_EQ(fullPath("."), here);
  EXPECT_EQ(fullPath("x/y/"), here + sep + "x" + sep + "y");
  EXPECT_EQ(fullPath("../z"), parent + sep + "z");
  // The parts x and y are collected, then ".." takes y away again, leaving x below the current
  // folder.
  EXPECT_EQ(fullPath("./x//y/.."), here + sep + "x");
  // This has to come before dir goes out of scope: Windows does not remove a folder that is a
  // process's current one.
  std::filesystem::current_path(old);
}

TEST(PathTextTest, FolderPartLastComponentAndRootPart) {
  struct Case {
    const char* path;
    const char* folder;
    const char* last;
    const char* root;
  };
  // Relative paths split alike on every system.
  const Case relative[] = {
      {"name", "", "name", ""},
      {"rel/name", "rel", "name", ""},
      {"a b/c.d", "a b", "c.d", ""},
  };
  // The last row shows that a trailing separator is not stripped here, unlike in fullPath: the
  // name after it is empty and the folder is everything before it.
  const Case posix[] = {
      {"/", "", "", "/"},
      {"/a", "/", "a", "/"},
      {"/a/b", "/a", "b", "/"},
      {"/a b/c.d", "/a b", "c.d", "/"},
      {"/a/b/", "/a/b", "", "/"},
  };
  // Drive, network and long-form roots.
  const Case windows[] = {
      {"C:\\", "", "", "C:\\"},
      {"C:\\Data", "C:\\", "Data", "C:\\"},
      {"C:\\Data\\x y.z", "C:\\Data", "x y.z", "C:\\"},
      {"\\\\server\\share", "", "", "\\\\server\\share"},
      {"\\\\server\\share\\a", "\\\\server\\share", "a", "\\\\server\\share"},
      {"\\\\?\\C:\\a\\b", "\\\\?\\C:\\a", "b", "\\\\?\\C:\\"},
      {"rel\\name", "rel", "name", ""},
  };
  // The relative table is turned into a span by hand so that both list elements have one type,
  // which the list needs as the tables differ in length.
  for (std::span<const Case> cases : {std::span<const Case>(relative), casesOfThisSystem(posix, windows)}) {
    for (const Case& c : cases) {
      EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
      EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
      EXPECT_EQ(rootPart(c.path), c.root) << c.path;
    }
  }
}

TEST(PathTextTest, JoinPathAddsOneSeparator) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  };
  // The "/" and "/a/" rows already end in a separator and must not gain a second one.
  const Case posix[] = {
      {"/", "a", "/a"},
      {"/a", "b", "/a/b"},
      {"/a/", "b", "/a/b"},
      {"rel", "b", "rel/b"},
  };
  // A "/" at the end of the folder counts as a separator too, and the ones already there are kept
  // as written, so "C:/Data/" stays unchanged in the result.
  const Case windows[] = {
      {"C:\\", "Data", "C:\\Data"},
      {"C:\\Data", "x", "C:\\Data\\x"},
      {"C:/Data/", "x", "C:/Data/x"},
      {"\\\\server\\share", "x", "\\\\server\\share\\x"},
      {"rel", "b", "rel\\b"},
  };
  for (const Case& c : casesOfThisSystem(posix, windows)) {
    EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
  }
}

TEST(PathTextTest, SlashSeparatedReplacesOnlyTheSystemsSeparator) {
  EXPECT_EQ(slashSeparated("x/a b"), "x/a b");
  EXPECT_EQ(slashSeparated("x\\a b"), kWindows ? "x/a b" : "x\\a b");  // on POSIX "\" belongs to a name
}

TEST(FolderExistsTest, OnlyFoldersAtAnyDepth) {
  TempDir dir;
  std::string deep;
  // Five names of 60 letters with a separator each make 305 characters, while each single name
  // stays far below the usual limit of 255.
  for (char c = 'a'; c < 'f'; ++c) deep += std::string(60, c) + "/";
  makeTree(dir.path(), {"f/", "file", deep});
  // An ASSERT, since with a shorter path the deep check below would pass without testing long
  // paths.
  ASSERT_GT((dir / deep).size(), 260u);  // past the old limit of Windows paths
  EXPECT_TRUE(folderExists(dir.path()));
  EXPECT_TRUE(folderExists(dir / "f"));
  // deep ends in "/", which is cut off here so that the last folder is asked for by its bare name.
  EXPECT_TRUE(folderExists(dir / deep.substr(0, deep.size() - 1)));
  EXPECT_FALSE(folderExists(dir / "file"));
  EXPECT_FALSE(folderExists(dir / "none"));
  EXPECT_FALSE(folderExists(""));
}

}  // namespace
}  // namespace platform
