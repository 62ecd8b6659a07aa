#pragma once

// The fixture of the snapshot job's tests: snapshot_job_test.cc (every
// system) and snapshot_job_posix_test.cc (links, modes, pipes). A tree root/ with a
// file and a subfolder, and a job writing out/page.html from the test
// template.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "job/job_settings.h"
#include "job/snapshot_job.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace snapshot_job_test {

using test_support::makeTree;
using test_support::RecordingJob;

class SnapshotJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeTree(dir.path(), {"root/a.txt", "root/sub/b.txt", "out/"});
    settings.scan.rootFolder = dir / "root";
    settings.page.outputFile = dir / "out/page.html";
    settings.page.title = "快照 " + settings.scan.rootFolder;
    normaliseJobSettings(settings);
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    options.now = [] { return std::time_t{1589457600}; };
  }

  JobOutcome run() { return runSnapshotJob(settings, job, job, options); }
  // The same job with the page going elsewhere.
  JobOutcome runTo(const std::string& outputFile) {
    JobSettings s = settings;
    s.page.outputFile = outputFile;
    return runSnapshotJob(s, job, job, options);
  }

  test_support::TempDir dir;
  JobSettings settings;
  JobOptions options;
  RecordingJob job;
};

}  // namespace snapshot_job_test
