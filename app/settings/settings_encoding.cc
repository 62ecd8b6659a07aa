#include "app/settings/settings_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

#include "platform/ascii_case.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

bool isUtf8Name(std::string_view name) {
  return equalsIgnoringAsciiCase(name, "utf-8") || equalsIgnoringAsciiCase(name, "utf8");
}

// Bytes in the converter's encoding to UTF-8; nothing on a byte sequence the
// encoding does not allow.
std::optional<std::string> toUtf8(UConverter* converter, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // A byte gives at most one UTF-16 unit; two for safety with odd converters.
  std::vector<UChar> units(2 * bytes.size() + 1);
  int32_t length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                 static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string text;
  icu::UnicodeString(false, units.data(), length).toUTF8String(text);
  return text;
}

// The encoding name a declaration at the start of the text gives, or empty:
// the value of its attribute named exactly "encoding", when it is a valid
// encoding name (a letter, then letters, digits, ".", "_" or "-").
std::string declaredEncoding(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Only a declaration proper: "<?xml-stylesheet" and the like are not one.
  if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !isBlank(text[5])) return {};
  std::string_view rest = text.substr(5, text.find("?>") == std::string_view::npos ? std::string_view::npos
                                                                                  : text.find("?>") - 5);
  while (true) {
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    size_t nameEnd = rest.find_first_of(" \t\r\n=");
    if (rest.empty() || nameEnd == std::string_view::npos) return {};
    std::string_view name = rest.substr(0, nameEnd);
    rest.remove_prefix(nameEnd);
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=') return {};
    rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return {};
    size_t valueEnd = rest.find(rest.front(), 1);
    if (valueEnd == std::string_view::npos) return {};
    std::string_view value = rest.substr(1, valueEnd - 1);
    rest.remove_prefix(valueEnd + 1);
    if (name != "encoding") continue;
    if (value.empty() || !isAsciiLetter(value.front())) return {};
    for (char c : value) {
      if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return {};
    }
    return std::string(value);
  }
}

}  // namespace

std::optional<DecodedFile> decodeStoredFile(std::string_view bytes) {
  DecodedFile file;
  std::string converterName;
  if (bytes.substr(0, 3) == kUtf8Mark) {
    file.text = std::string(bytes.substr(3));
    return file;
  }
  if (bytes.substr(0, 2) == kUtf16LittleMark || bytes.substr(0, 4) == std::string_view("<\0?\0", 4)) {
    converterName = "UTF-16LE";
  } else if (bytes.substr(0, 2) == kUtf16BigMark || bytes.substr(0, 4) == std::string_view("\0<\0?", 4)) {
    converterName = "UTF-16BE";
  }
  if (!converterName.empty()) {
    // Written back with the mark whether or not it was there.
    if (bytes.substr(0, 2) == kUtf16LittleMark || bytes.substr(0, 2) == kUtf16BigMark) bytes.remove_prefix(2);
  } else {
    std::string declared = declaredEncoding(bytes);
    if (declared.empty() || isUtf8Name(declared) || !openConverter(declared)) {
      file.text = std::string(bytes);
      return file;
    }
    converterName = declared;
    file.encoding.byteOrderMark = false;
  }
  Converter converter = openConverter(converterName);
  std::optional<std::string> text = toUtf8(converter.get(), bytes);
  if (!text) return std::nullopt;
  file.text = std::move(*text);
  file.encoding.converter = converterName;
  return file;
}

std::optional<std::string> encodeStoredFile(std::string_view text, const StoredEncoding& encoding) {
  Converter converter = encoding.converter.empty() ? nullptr : openConverter(encoding.converter);
  if (!converter) return std::string(encoding.byteOrderMark ? kUtf8Mark : "") + std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX, nullptr, nullptr,
                        &status);
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  // Measured first, then converted.
  int32_t length = ucnv_fromUChars(converter.get(), nullptr, 0, unicode.getBuffer(), unicode.length(), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  status = U_ZERO_ERROR;
  ucnv_reset(converter.get());
  std::string body(static_cast<size_t>(length), '\0');
  ucnv_fromUChars(converter.get(), body.data(), length, unicode.getBuffer(), unicode.length(), &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  if (!encoding.byteOrderMark) return body;
  std::string_view mark = encoding.converter == "UTF-16BE" ? kUtf16BigMark : kUtf16LittleMark;
  std::string bytes(mark);
  bytes += body;
  return bytes;
}
