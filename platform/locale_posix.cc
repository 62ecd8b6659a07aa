#include "platform/locale.h"

#include <cstdlib>

namespace platform {

std::string IcuLocaleIdFromPosix(std::string_view posixName) {
  std::string_view id = posixName.substr(0, posixName.find_first_of(".@"));
  if (id == "C" || id == "POSIX") return {};
  return std::string(id);
}

std::string UserLocaleId(LocaleCategory category) {
  const char* names[] = {"LC_ALL", category == LocaleCategory::Collation ? "LC_COLLATE" : "LC_TIME",
                         "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) return IcuLocaleIdFromPosix(value);
  }
  return {};
}

}  // namespace platform
