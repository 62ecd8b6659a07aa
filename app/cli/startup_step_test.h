#pragma once

// The fixture of the start-up step's tests: startup_step_test.cc (every
// system) and startup_step_posix_test.cc (POSIX paths). Folders in/ and out/
// and a file, and the step deciding with the real folder check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/startup_step.h"
#include "app/common/language_scope.h"
#include "platform/paths.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace startup_step_test {

using Action = StartupDecision::Action;

class StartupStepTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::makeTree(dir.path(), {"in/", "out/", "file.txt"}); }

  StartupDecision decide(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/lumenfold");
    return decideStartup(args, platform::folderExists);
  }

  // The messages are checked in the texts of the window's first language.
  LanguageScope chinese{Language::Chinese};
  test_support::TempDir dir;
  std::string in = dir / "in";
  std::string out = dir / "out/snap.html";
};

}  // namespace startup_step_test
