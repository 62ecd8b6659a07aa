#include "app/settings/settings_encoding.h"

#include "platform/ascii_case.h"
#include "platform/text_encoding.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool isUtf8Name(std::string_view name) {
  return equalsIgnoringAsciiCase(name, "utf-8") || equalsIgnoringAsciiCase(name, "utf8");
}

// The encoding name a declaration at the start of the text gives, or empty:
// the value of its attribute named exactly "encoding", when it is a valid
// encoding name (a letter, then letters, digits, ".", "_" or "-").
std::string declaredEncoding(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Only a declaration proper: "<?xml-stylesheet" and the like are not one.
  if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !isBlank(text[5])) return {};
  // Keeps what lies between "<?xml" and "?>", starting with the blank, so that text further down
  // the file is not searched for attributes.
  std::string_view rest = text.substr(5, text.find("?>") == std::string_view::npos ? std::string_view::npos
                                                                                  : text.find("?>") - 5);
  // Each pass takes one name="value" pair. With version="1.0" encoding="GBK" the first pass skips
  // version and the second returns GBK. Anything malformed on the way ends the search with an
  // empty result.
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
    // The value ends at the same kind of quote that opened it.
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
    if (declared.empty() || isUtf8Name(declared) || !platform::isKnownEncoding(declared)) {
      file.text = std::string(bytes);
      return file;
    }
    converterName = declared;
    file.encoding.byteOrderMark = false;
  }
  std::optional<std::string> text = platform::decodeFromEncoding(bytes, converterName);
  if (!text) return std::nullopt;
  file.text = std::move(*text);
  file.encoding.converter = converterName;
  return file;
}

std::optional<std::string> encodeStoredFile(std::string_view text, const StoredEncoding& encoding) {
  if (encoding.converter.empty() || !platform::isKnownEncoding(encoding.converter)) {
    return std::string(encoding.byteOrderMark ? kUtf8Mark : "") + std::string(text);
  }
  std::optional<std::string> body = platform::encodeToEncoding(text, encoding.converter);
  if (!body || !encoding.byteOrderMark) return body;
  std::string_view mark = encoding.converter == "UTF-16BE" ? kUtf16BigMark : kUtf16LittleMark;
  std::string bytes(mark);
  bytes += *body;
  return bytes;
}
