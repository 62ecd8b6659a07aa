#include "platform/case_folding.h"

#include <windows.h>

namespace platform {

// The lower-case mapping of the user's locale (in Turkish, "I" gives dotless
// "ı"); a character that would map to more or fewer than one stays as it is,
// as in simple case folding.
char32_t foldCase(char32_t codePoint) {
  wchar_t in[2];
  int length = 1;
  if (codePoint >= 0x10000) {
    in[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    in[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    length = 2;
  } else {
    in[0] = static_cast<wchar_t>(codePoint);
  }
  wchar_t out[4];
  int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, in, length, out, 4,
                        nullptr, nullptr, 0);
  if (n == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF)) return out[0];
  if (n == 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF) {
    return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (out[1] - 0xDC00);
  }
  return codePoint;
}

}  // namespace platform
