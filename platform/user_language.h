#pragma once

#include <string>

namespace platform {

// The name of the locale the user's messages should be in: on POSIX systems
// the first of LANGUAGE (when the locale is not C), LC_ALL, LC_MESSAGES and
// LANG that is set ("zh_CN.UTF-8", "en_US"); on Windows the user's
// interface language ("zh-CN"). Empty or "C" when nothing is chosen.
std::string userLocaleName();

}  // namespace platform
