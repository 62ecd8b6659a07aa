#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Which of the user's locale settings applies.
enum class LocaleCategory { Collation, Time };

// The user's locale for a category as an ICU locale id, "" being the root
// locale: LC_ALL, then LC_COLLATE (or LC_TIME), then LANG; unset or empty
// variables are passed over, and "C" or "POSIX" mean the root locale.
std::string userLocaleId(LocaleCategory category);

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX" and "" -> "".
std::string icuLocaleIdFromPosix(std::string_view posixName);

// An instant (Unix seconds) as local time in the user's short time and
// short date formats (LocaleCategory::Time), e.g. 9:05 and 2020/5/14 for
// Chinese (PRC).
std::string shortLocalTime(std::int64_t unixSeconds);
std::string shortLocalDate(std::int64_t unixSeconds);

}  // namespace platform
