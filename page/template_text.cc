/*
 * Turns a template file in one of five encodings into UTF-8. The file is read whole as raw bytes
 * and decoded only afterwards, so a character that straddles two reads stays intact. Decoding
 * looks for a byte-order mark, cuts it off and hands the rest to the decoder for that encoding;
 * malformed input becomes U+FFFD there, so only opening or reading can fail.
 */
#include "page/template_text.h"

#include <cerrno>
#include <cstring>
#include <cstdio>

#include "platform/signals.h"
#include "platform/utf16_text.h"
#include "platform/utf8_text.h"

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The UTF-32 little-endian mark begins with the UTF-16 one, FF FE, so it must be tried first. The
// sv suffix keeps the zero bytes in the marks, which a plain C string would end at.
Encoding detectBom(std::string_view b, std::size_t& bomLength) {
  auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) { bomLength = 3; return Encoding::Utf8; }
  if (starts("\xFF\xFE\x00\x00"sv)) { bomLength = 4; return Encoding::Utf32Le; }
  if (starts("\x00\x00\xFE\xFF"sv)) { bomLength = 4; return Encoding::Utf32Be; }
  if (starts("\xFF\xFE"sv)) { bomLength = 2; return Encoding::Utf16Le; }
  if (starts("\xFE\xFF"sv)) { bomLength = 2; return Encoding::Utf16Be; }
  bomLength = 0;
  return Encoding::Utf8;
}

std::string decodeUtf16(std::string_view b, bool bigEndian) {
  std::u16string units;
  units.reserve(b.size() / 2);
  std::size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    // Little-endian 2D 4E gives hi 4E and lo 2D, so the unit is 0x4E2D.
    auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
    units.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  std::string out;
  platform::appendUtf8(units, &out);
  if (i < b.size()) utf8::append(out, utf8::kReplacement);  // a stray last byte
  return out;
}

std::string decodeUtf32(std::string_view b, bool bigEndian) {
  std::string out;
  out.reserve(b.size() / 2);
  std::size_t i = 0;
  for (; i + 3 < b.size(); i += 4) {
    char32_t cp = 0;
    for (int k = 0; k < 4; ++k) {
      // Takes the most significant byte first in either order: little-endian 00 F6 01 00 is read
      // from its end and gives 0x1F600.
      auto byte = static_cast<unsigned char>(b[i + (bigEndian ? k : 3 - k)]);
      cp = cp << 8 | byte;
    }
    // Surrogates and values above 0x10FFFF are not characters and have no valid UTF-8 form.
    bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    utf8::append(out, valid ? cp : utf8::kReplacement);
  }
  // One to three bytes left over give a single replacement character.
  if (i < b.size()) utf8::append(out, utf8::kReplacement);
  return out;
}

}  // namespace

std::string decodeTemplateBytes(std::string_view bytes) {
  std::size_t bomLength = 0;
  Encoding encoding = detectBom(bytes, bomLength);
  std::string_view body = bytes.substr(bomLength);
  switch (encoding) {
    case Encoding::Utf8: return utf8::sanitize(body);
    case Encoding::Utf16Le: return decodeUtf16(body, false);
    case Encoding::Utf16Be: return decodeUtf16(body, true);
    case Encoding::Utf32Le: return decodeUtf32(body, false);
    case Encoding::Utf32Be: return decodeUtf32(body, true);
  }
  return {};
}

platform::Result<std::string> readTemplateText(const std::string& path) {
  // A template may be a pipe that no one writes to: opening it waits, and
  // only a cancel signal can end the wait. Nothing is written yet.
  platform::EndAtOnceOnCancel waitMayBlock;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return platform::failed(path + ": " + std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
  bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  int readErrno = errno;
  std::fclose(file);
  if (failed) return platform::failed(path + ": " + std::strerror(readErrno));
  return decodeTemplateBytes(bytes);
}
