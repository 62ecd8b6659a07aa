#include "platform/locale.h"

#include <windows.h>

#include <cstdint>

#include "platform/wide_text_win32.h"

namespace platform {

// Windows keeps one user locale for collation, dates and case rules alike;
// its name ("de-DE") is what the system's locale functions take.
std::string userLocaleId(LocaleCategory) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  return win32::narrow(name);
}

namespace {

// The instant as the user's local time: the system's time-zone rules for
// that date, daylight saving time included.
bool localTime(std::int64_t unixSeconds, SYSTEMTIME* local) {
  constexpr std::int64_t kUnixEpochSeconds = 11'644'473'600;
  std::uint64_t steps = static_cast<std::uint64_t>(unixSeconds + kUnixEpochSeconds) * 10'000'000;
  FILETIME utc{static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
  SYSTEMTIME universal;
  return FileTimeToSystemTime(&utc, &universal) && SystemTimeToTzSpecificLocalTime(nullptr, &universal, local);
}

}  // namespace

std::string shortLocalTime(std::int64_t unixSeconds) {
  SYSTEMTIME local;
  if (!localTime(unixSeconds, &local)) return {};
  // The user's short time format ("H:mm" for Chinese (PRC)), which the
  // formatting call takes only by its text.
  wchar_t format[80] = {};
  wchar_t text[80] = {};
  bool haveFormat = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, format, 80) > 0;
  int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, haveFormat ? 0 : TIME_NOSECONDS, &local,
                          haveFormat ? format : nullptr, text, 80);
  return n > 0 ? win32::narrow(std::wstring_view(text, n - 1)) : std::string();
}

std::string shortLocalDate(std::int64_t unixSeconds) {
  SYSTEMTIME local;
  if (!localTime(unixSeconds, &local)) return {};
  wchar_t text[80] = {};
  int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, text, 80, nullptr);
  return n > 0 ? win32::narrow(std::wstring_view(text, n - 1)) : std::string();
}

}  // namespace platform
