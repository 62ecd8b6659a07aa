/*
 * Cleans a text in one pass, copying runs of harmless ASCII whole and handling each other
 * character singly: ASCII through a switch, the rest by decoding one UTF-8 sequence. Output is
 * appended, so what the caller's string already holds stays.
 */
#include "page/clean_js_string.h"

#include "platform/utf8_text.h"

namespace {

// A printable character excluded here but given no case below would come out as its decimal
// reference.
bool isPlainAscii(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '&' && c != '<' && c != '>' && c != '"' &&
         c != '*';
}

void appendSpecialAscii(std::string& out, unsigned char c) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '*': out += "&#42;"; return;
    default:  // a control character
      out += "&#";
      out += std::to_string(c);
      out += ';';
  }
}

}  // namespace

void appendCleanJsString(std::string& out, std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    // Copy the longest run that needs nothing, then handle one character.
    std::size_t run = pos;
    while (run < s.size() && isPlainAscii(static_cast<unsigned char>(s[run]))) ++run;
    out.append(s.substr(pos, run - pos));
    pos = run;
    if (pos >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
      appendSpecialAscii(out, c);
      ++pos;
      continue;
    }
    // Decoding moves pos on, so start marks where the original bytes begin, to be copied
    // unchanged.
    std::size_t start = pos;
    char32_t cp = utf8::next(s, pos);
    if (cp == 0x2028) {
      out += "\\u2028";
    } else if (cp == 0x2029) {
      out += "\\u2029";
    } else if (cp == utf8::kReplacement) {
      // Broken input bytes must not be copied, so U+FFFD is encoded afresh; a genuine U+FFFD gives
      // the same result.
      utf8::append(out, cp);
    } else {
      out.append(s.substr(start, pos - start));
    }
  }
}

std::string cleanJsString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  appendCleanJsString(out, s);
  return out;
}
