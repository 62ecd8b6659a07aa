/*
 * Picks the user's locale from the environment and formats instants with ICU. Both short formats
 * go through formatShort, which looks the locale up again on each call, so a changed variable
 * takes effect at the next one.
 */
#include "platform/locale.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string icuLocaleIdFromPosix(std::string_view posixName) {
  // With neither mark present the search gives npos, and substr keeps the whole name.
  std::string_view id = posixName.substr(0, posixName.find_first_of(".@"));
  if (id == "C" || id == "POSIX") return {};
  return std::string(id);
}

std::string userLocaleId(LocaleCategory category) {
  const char* names[] = {"LC_ALL", category == LocaleCategory::Collation ? "LC_COLLATE" : "LC_TIME",
                         "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    // The first non-empty value decides, even when it maps to the root locale: LC_ALL=C hides
    // LANG=de_DE.
    if (value && *value) return icuLocaleIdFromPosix(value);
  }
  return {};
}

namespace {

std::string formatShort(std::int64_t unixSeconds, bool timeNotDate) {
  std::string id = userLocaleId(LocaleCategory::Time);
  icu::Locale locale = id.empty() ? icu::Locale::getRoot() : icu::Locale(id.c_str());
  std::unique_ptr<icu::DateFormat> format(
      timeNotDate ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)
                  : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  if (!format) return {};
  icu::UnicodeString text;
  // UDate counts milliseconds as a double: 1589457600 becomes 1589457600000.
  format->format(static_cast<UDate>(unixSeconds) * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string shortLocalTime(std::int64_t unixSeconds) { return formatShort(unixSeconds, true); }
std::string shortLocalDate(std::int64_t unixSeconds) { return formatShort(unixSeconds, false); }

}  // namespace platform
