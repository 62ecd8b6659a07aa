#include "platform/locale.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace platform {

// Windows keeps one user locale for collation, dates and case rules alike;
// its name ("de-DE") is what the system's locale functions take.
std::string userLocaleId(LocaleCategory) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  return win32::narrow(name);
}

}  // namespace platform
