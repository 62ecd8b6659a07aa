#pragma once

// Mounts for a test, in a mount namespace of a child process's own, so that
// nothing leaks out of the test (POSIX; needs root).

#include <sched.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "tests/support/unprivileged.h"

namespace test_support {

// A file system of a type, or with type "bind" the folder bindSource, at where.
struct Mount {
  std::string type;
  std::string where;
  std::string bindSource = {};
};

// Runs body in a child with the mounts made; gives "no mount" when that is not allowed.
template <typename Body>
ChildResult withMounts(const std::vector<Mount>& mounts, Body body) {
  return runInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("no mount");
    }
    for (const Mount& m : mounts) {
      const bool bind = m.type == "bind";
      if (mount(bind ? m.bindSource.c_str() : m.type.c_str(), m.where.c_str(), bind ? nullptr : m.type.c_str(),
                bind ? MS_BIND : 0, nullptr) != 0) {
        return std::string("no mount");
      }
    }
    return body();
  });
}

}  // namespace test_support
