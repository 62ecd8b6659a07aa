/*
 * Supplies the product's identity to callers, its version and home page being fixed at compile
 * time by two macros without which the build stops.
 */
#include "page/app_info.h"

#ifndef LUMENFOLD_VERSION
#error "LUMENFOLD_VERSION must be defined by the build"
#endif
#ifndef LUMENFOLD_HOME_PAGE
#error "LUMENFOLD_HOME_PAGE must be defined by the build"
#endif

namespace app_info {

std::string Name() { return "Lumenfold"; }
std::string Version() { return LUMENFOLD_VERSION; }
std::string ShortVersion() { return FirstTwoComponents(Version()); }
std::string HomePage() { return LUMENFOLD_HOME_PAGE; }

std::string FirstTwoComponents(const std::string& version) {
  std::size_t first = version.find('.');
  if (first == std::string::npos) return version;
  std::size_t second = version.find('.', first + 1);
  return version.substr(0, second);
}

}  // namespace app_info
