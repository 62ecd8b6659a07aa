/*
 * Gives a test its own folder for the lifetime of a TempDir and empties it recursively at the end.
 * removeTree ignores failures, so the destructor does not throw over an item that cannot be
 * removed.
 */
#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace test_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/lumenfold-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
  path_ = buf.data();
  chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::operator/(std::string_view relative) const {
  std::string p = path_;
  p.push_back('/');
  p.append(relative);
  return p;
}

void removeTree(const std::string& path) {
  struct stat st;
  // lstat does not follow links: a link to a folder is unlinked and its target left alone.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // Give the folder back its permissions so that it can be listed and emptied.
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      // Closing before the recursion keeps deep trees from holding one open descriptor per level.
      closedir(d);
      for (const auto& name : names) removeTree(path + "/" + name);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace test_support
