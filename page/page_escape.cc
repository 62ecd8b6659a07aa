/*
 * Escapes text for two places in the page, HTML and script strings, replacing only the characters
 * that have a meaning there.
 */
#include "page/page_escape.h"

#include <cstdio>

#include "platform/utf8_text.h"

std::string escapeHtmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Going byte by byte is sound because every byte of a multi-byte UTF-8 sequence is 0x80 or above
  // and matches none of these cases.
  for (char c : utf8::sanitize(s)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string escapeJsString(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  utf8::appendEscaped(out, s, [](std::string& escaped, char32_t cp) {
    if (cp == '\\' || cp == '"') {
      escaped += '\\';
      escaped += static_cast<char>(cp);
    } else if (cp < 0x20 || cp == 0x7F || cp == '<' || cp == '>' || cp == 0x2028 || cp == 0x2029) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(cp));
      escaped += code;
    } else {
      return false;
    }
    return true;
  });
  return out;
}
