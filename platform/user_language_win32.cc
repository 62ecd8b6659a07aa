/*
 * Turns the user's interface language into a locale name in UTF-8, or an empty string when the
 * system has no name for it.
 */
#include "platform/user_language.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace platform {

std::string userLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
  return win32::narrow(name);
}

}  // namespace platform
