#pragma once

#include <string>
#include <string_view>

namespace platform {

// Which of the user's locale settings applies.
enum class LocaleCategory { Collation, Time };

// The user's locale for a category as an ICU locale id, "" being the root
// locale: LC_ALL, then LC_COLLATE (or LC_TIME), then LANG; unset or empty
// variables are passed over, and "C" or "POSIX" mean the root locale.
std::string UserLocaleId(LocaleCategory category);

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX" and "" -> "".
std::string IcuLocaleIdFromPosix(std::string_view posixName);

}  // namespace platform
