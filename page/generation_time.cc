#include "page/generation_time.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

std::string DateLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    // "zh_CN.UTF-8" or "de_DE@euro": ICU wants the language and region only.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return "";
    return name;
  }
  return "";
}

namespace {

std::string Format(std::time_t when, bool timeNotDate) {
  icu::Locale locale = DateLocaleName().empty() ? icu::Locale::getRoot()
                                                : icu::Locale(DateLocaleName().c_str());
  std::unique_ptr<icu::DateFormat> format(
      timeNotDate ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)
                  : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  if (!format) return {};
  icu::UnicodeString text;
  format->format(static_cast<UDate>(when) * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string ShortLocalTime(std::time_t when) { return Format(when, true); }
std::string ShortLocalDate(std::time_t when) { return Format(when, false); }
