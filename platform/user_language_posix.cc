#include "platform/user_language.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

bool isPlainCLocale(std::string_view name) {
  std::string_view base = name.substr(0, name.find_first_of(".@"));
  return base.empty() || base == "C" || base == "POSIX";
}

}  // namespace

std::string userLocaleName() {
  std::string_view messages;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    messages = variable(name);
    if (!messages.empty()) break;
  }
  // As GNU programs read it: LANGUAGE, a list such as "zh_CN:en", comes
  // first, but only when the messages' locale is not C (an ASCII terminal).
  if (!isPlainCLocale(messages)) {
    std::string_view preferred = variable("LANGUAGE");
    preferred = preferred.substr(0, preferred.find(':'));
    if (!preferred.empty()) return std::string(preferred);
  }
  return std::string(messages);
}

}  // namespace platform
