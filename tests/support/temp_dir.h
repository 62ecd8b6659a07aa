#pragma once

#include <string>
#include <string_view>

namespace test_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. Its mode is 0755 so that a test running part of its work
// as an unprivileged user can still reach the tree inside.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(std::string_view relative) const;

 private:
  std::string path_;
};

// Removes a tree even where a test took away permissions inside it.
void removeTree(const std::string& path);

}  // namespace test_support
