#pragma once

// The fixture of the page writer's tests: page_writer_test.cc (every system)
// and page_writer_posix_test.cc (links, modes, pipes). A tree root/ with a
// file and a subfolder, and a job writing out/page.html from the test
// template.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "page/job_settings.h"
#include "page/page_writer.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace page_writer_test {

using test_support::makeTree;
using test_support::RecordingJob;

class PageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeTree(dir.path(), {"root/a.txt", "root/sub/b.txt", "out/"});
    settings.rootFolder = dir / "root";
    settings.outputFile = dir / "out/page.html";
    settings.title = "快照 " + settings.rootFolder;
    normaliseJobSettings(settings);
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    options.now = [] { return std::time_t{1589457600}; };
  }

  JobOutcome run() { return runSnapshotJob(settings, job, job, options); }
  // The same job with the page going elsewhere.
  JobOutcome runTo(const std::string& outputFile) {
    SnapshotSettings s = settings;
    s.outputFile = outputFile;
    return runSnapshotJob(s, job, job, options);
  }

  test_support::TempDir dir;
  SnapshotSettings settings;
  PageJobOptions options;
  RecordingJob job;
};

}  // namespace page_writer_test
