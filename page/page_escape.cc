#include "page/page_escape.h"

#include <cstdio>

#include "page/utf8_text.h"

std::string escapeHtmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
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
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp = utf8::next(s, pos);
    if (cp == '\\' || cp == '"') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20 || cp == 0x7F || cp == '<' || cp == '>' || cp == 0x2028 || cp == 0x2029) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp == utf8::kReplacement) {
      utf8::append(out, cp);
    } else {
      out.append(s.substr(start, pos - start));
    }
  }
  return out;
}
