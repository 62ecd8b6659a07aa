#pragma once

#include <functional>
#include <string>

namespace test_support {

// What a function run in a child process gave back.
struct ChildResult {
  bool exitedNormally = false;  // the child returned from the function
  std::string output;           // the function's result text
  std::string error;            // why the child could not run it, if it could not
};

// Runs fn in a forked child as the unprivileged user and group 65534 (no
// supplementary groups), so that permission checks apply even when the test
// runs as root. When not root, the child keeps the current user, who is
// already subject to them. The child hands its result text back through a
// pipe; run gtest assertions on it in the parent.
ChildResult runUnprivileged(const std::function<std::string()>& fn);

// Runs fn in a forked child with the current privileges, for work that must
// not touch the test process (such as changing its root folder).
ChildResult runInChild(const std::function<std::string()>& fn);

// True when the process can drop to another user (it runs as root).
bool canDropPrivileges();

}  // namespace test_support
