/*
 * Formats an instant through ICU in the short style of the user's time locale; both public
 * functions share one helper and differ only in the flag they pass.
 */
#include "page/generation_time.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/locale.h"

namespace {

std::string Format(std::time_t when, bool timeNotDate) {
  std::string id = platform::UserLocaleId(platform::LocaleCategory::Time);
  icu::Locale locale = id.empty() ? icu::Locale::getRoot() : icu::Locale(id.c_str());
  std::unique_ptr<icu::DateFormat> format(
      timeNotDate ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)
                  : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  // ICU gives a null pointer when it cannot create the format; the result is then an empty string.
  if (!format) return {};
  icu::UnicodeString text;
  // UDate counts milliseconds, so 1589457600 seconds become 1589457600000.
  format->format(static_cast<UDate>(when) * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string ShortLocalTime(std::time_t when) { return Format(when, true); }
std::string ShortLocalDate(std::time_t when) { return Format(when, false); }
