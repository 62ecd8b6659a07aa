#pragma once

#include <ctime>
#include <string>

// An instant as local time in the user's short time and short date formats
// (locale from LC_ALL, then LC_TIME, then LANG; the root locale when none
// is set), e.g. 9:05 and 2020/5/14 for Chinese (PRC).
std::string ShortLocalTime(std::time_t when);
std::string ShortLocalDate(std::time_t when);
