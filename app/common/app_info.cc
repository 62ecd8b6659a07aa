/*
 * Supplies the name, version and home page that the build defines, and hands them to jobs as
 * JobOptions whose other members keep their defaults.
 */
#include "app/common/app_info.h"

#ifndef LUMENFOLD_VERSION
#error "LUMENFOLD_VERSION must be defined by the build"
#endif
#ifndef LUMENFOLD_HOME_PAGE
#error "LUMENFOLD_HOME_PAGE must be defined by the build"
#endif

namespace app_info {

std::string name() { return "Lumenfold"; }
std::string version() { return LUMENFOLD_VERSION; }
std::string shortVersion() { return firstTwoComponents(version()); }
std::string homePage() { return LUMENFOLD_HOME_PAGE; }

std::string firstTwoComponents(const std::string& version) {
  std::size_t first = version.find('.');
  if (first == std::string::npos) return version;
  std::size_t second = version.find('.', first + 1);
  return version.substr(0, second);
}

ProgramInfo pageProgramInfo() { return {name(), shortVersion(), homePage()}; }

JobOptions programJobOptions() {
  JobOptions options;
  options.program = pageProgramInfo();
  return options;
}

}  // namespace app_info
