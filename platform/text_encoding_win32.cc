/*
 * Converts text between UTF-8 and a named encoding, doing UTF-16 by hand and leaving the other
 * encodings to the system's code pages. A name is looked up in a fixed table, and both conversions
 * refuse it unless isKnownEncoding accepts it. Decoding is all or nothing, whereas encoding to a
 * code page goes one code point at a time, so that a character the code page lacks can be replaced
 * alone.
 */
#include "platform/text_encoding.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/ascii_case.h"
#include "platform/utf8_text.h"

namespace platform {

namespace {

// UTF-16 is converted here; the code pages by the system.
constexpr unsigned kUtf16Little = 1200;
constexpr unsigned kUtf16Big = 1201;

struct NamedCodePage {
  const char* name;
  unsigned codePage;
};

// The names settings files are met with, as ICU knows them, with their
// usual aliases.
constexpr NamedCodePage kCodePages[] = {
    {"utf-16le", kUtf16Little},
    {"utf-16be", kUtf16Big},
    {"utf-16", kUtf16Big},
    {"us-ascii", 20127},
    {"ascii", 20127},
    {"iso-8859-1", 28591},
    {"latin1", 28591},
    {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},
    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"cp1252", 1252},
    {"cp437", 437},
    {"ibm437", 437},
    {"cp850", 850},
    {"ibm850", 850},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"shift_jis", 932},
    {"sjis", 932},
    {"windows-31j", 932},
    {"euc-jp", 20932},
    {"gb2312", 936},
    {"gbk", 936},
    {"cp936", 936},
    {"gb18030", 54936},
    {"big5", 950},
    {"euc-kr", 949},
    {"ks_c_5601-1987", 949},
};

// Gives 0 for a name the table lacks. To the system's conversion functions 0 means the default
// ANSI code page, so callers check isKnownEncoding first.
unsigned codePageOf(const std::string& name) {
  for (const NamedCodePage& entry : kCodePages) {
    if (equalsIgnoringAsciiCase(name, entry.name)) return entry.codePage;
  }
  return 0;
}

// Refuses an odd number of bytes and a surrogate without its partner. A byte order mark gets no
// special treatment: in the given byte order it comes out as U+FEFF.
std::optional<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    auto unitAt = [&](std::size_t at) {
      auto high = static_cast<unsigned char>(bytes[bigEndian ? at : at + 1]);
      auto low = static_cast<unsigned char>(bytes[bigEndian ? at + 1 : at]);
      return static_cast<char32_t>(high << 8 | low);
    };
    char32_t unit = unitAt(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The second unit takes bytes i + 2 and i + 3, so both must exist.
      if (i + 3 >= bytes.size()) return std::nullopt;
      char32_t second = unitAt(i + 2);
      if (second < 0xDC00 || second > 0xDFFF) return std::nullopt;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra step of 2 below skips the second unit.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
      i += 2;
    }
    utf8::append(text, unit);
  }
  return text;
}

void appendUtf16Unit(std::string& out, char32_t unit, bool bigEndian) {
  char high = static_cast<char>(unit >> 8);
  char low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

// Has no failure result: utf8::next turns invalid input, encoded surrogates included, into U+FFFD,
// so the single-unit branch never writes half a pair.
std::string encodeUtf16(std::string_view text, bool bigEndian) {
  std::string bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = utf8::next(text, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give D83D, the lower ten
      // bits 0x200 give DE00.
      appendUtf16Unit(bytes, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
      appendUtf16Unit(bytes, 0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian);
    } else {
      appendUtf16Unit(bytes, cp, bigEndian);
    }
  }
  return bytes;
}

// wchar_t has 16 bits on Windows, so a code point beyond U+FFFF takes two of them.
std::wstring wideOf(char32_t cp) {
  if (cp < 0x10000) return std::wstring(1, static_cast<wchar_t>(cp));
  return {static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)),
          static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
}

}  // namespace

bool isKnownEncoding(const std::string& name) {
  unsigned codePage = codePageOf(name);
  if (codePage == kUtf16Little || codePage == kUtf16Big) return true;
  // Being in the table is not enough: the code page must also be installed on this system.
  return codePage != 0 && IsValidCodePage(codePage);
}

std::optional<std::string> decodeFromEncoding(std::string_view bytes, const std::string& name) {
  if (!isKnownEncoding(name)) return std::nullopt;
  unsigned codePage = codePageOf(name);
  if (codePage == kUtf16Little || codePage == kUtf16Big) return decodeUtf16(bytes, codePage == kUtf16Big);
  // MultiByteToWideChar treats a size of zero as an error, so empty input is answered here.
  if (bytes.empty()) return std::string();
  const int size = static_cast<int>(bytes.size());
  // This call only measures, and MB_ERR_INVALID_CHARS makes it fail on bytes the code page does
  // not allow; the second call fills a buffer of exactly that length.
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  std::string text;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t unit = wide[i];
    // A character beyond U+FFFF arrives as two units, which are joined first because UTF-8 has no
    // form for a single surrogate.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
    }
    utf8::append(text, unit);
  }
  return text;
}

std::optional<std::string> encodeToEncoding(std::string_view text, const std::string& name) {
  if (!isKnownEncoding(name)) return std::nullopt;
  unsigned codePage = codePageOf(name);
  if (codePage == kUtf16Little || codePage == kUtf16Big) return encodeUtf16(text, codePage == kUtf16Big);
  // GB18030 holds every character and takes no question about a default one.
  const bool holdsEverything = codePage == 54936;
  std::string bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = utf8::next(text, pos);
    std::wstring wide = wideOf(cp);
    char buffer[16];
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the system may write a similar character and leave usedDefault
    // unset. For GB18030 the call would fail if given that flag or a usedDefault pointer.
    int length = WideCharToMultiByte(codePage, holdsEverything ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(),
                                     static_cast<int>(wide.size()), buffer, sizeof buffer, nullptr,
                                     holdsEverything ? nullptr : &usedDefault);
    if (length > 0 && !usedDefault) {
      bytes.append(buffer, static_cast<std::size_t>(length));
      continue;
    }
    // Also reached when the call fails. The longest reference, "&#x10FFFF;", has 10 characters and
    // fits with its terminating zero.
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(cp));
    bytes += reference;
  }
  return bytes;
}

}  // namespace platform
