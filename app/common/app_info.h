#pragma once

#include <string>

#include "job/snapshot_job.h"

// The product's name, version and home page, as the build defines them.
namespace app_info {

std::string name();                // "Lumenfold"
std::string version();             // the whole version, e.g. 2.13.0.0
std::string shortVersion();        // its first two components, e.g. 2.13
std::string homePage();            // the home-page address

// The first two dot-separated components of a version text.
std::string firstTwoComponents(const std::string& version);

// The program as the pages it writes name it.
ProgramInfo pageProgramInfo();

// The job options of the real program: its own name in the page, the
// default template, the system's clock and browser.
JobOptions programJobOptions();

}  // namespace app_info
