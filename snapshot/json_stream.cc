/*
 * Parses JSON in one forward pass over a fixed buffer that fill() replaces each time it is used
 * up. The reads skip leading white space, decide by one byte of lookahead and take bytes through
 * takeByte(), which keeps the position for the messages. Nothing can be put back, so callers have
 * to ask for values in the order of the text. A refusal is thrown in mid value and leaves the
 * stream there.
 */
#include "snapshot/json_stream.h"

#include <charconv>
#include <vector>

#include "platform/utf8_text.h"

int JsonStream::peek() {
  if (pos_ == size_ && !fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int JsonStream::takeByte() {
  const int c = peek();
  if (c < 0) return c;
  ++pos_;
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
  return c;
}

int JsonStream::peekPastSpace() {
  for (int c = peek();; c = peek()) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
    takeByte();
  }
}

// Overwrites the whole buffer, so it may run only once pos_ has reached size_. After the end or a
// failure ended_ keeps the source from being called again, and peek() goes on giving -1.
bool JsonStream::fill() {
  if (ended_) return false;
  const std::ptrdiff_t n = source_(buffer_, sizeof buffer_, &readError_);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  pos_ = 0;
  size_ = static_cast<std::size_t>(n);
  return true;
}

std::string JsonStream::where() const {
  return "line " + std::to_string(line_) + ", column " + std::to_string(column_);
}

void JsonStream::refuse(const std::string& what) { refuseAt(what, where()); }

void JsonStream::refuseAt(const std::string& what, const std::string& position) {
  // At the end of the text the wanted item no longer matters, only that the text stopped. This is
  // why string() can pass an empty text after takeByte() gave -1.
  if (peek() < 0) {
    std::string text = what_ + " ends early, at " + where();
    if (!readError_.empty()) text += ": " + readError_;
    throw Refusal{text};
  }
  throw Refusal{what + " at " + position};
}

void JsonStream::expect(char wanted, const char* what) {
  if (peekPastSpace() != wanted) refuse(std::string("expected ") + what);
  takeByte();
}

bool JsonStream::nextElement(char close) {
  int c = peekPastSpace();
  if (c == close) {
    takeByte();
    return false;
  }
  if (c != ',') refuse(std::string("expected ',' or '") + close + "'");
  takeByte();
  return true;
}

std::string JsonStream::string() {
  if (peekPastSpace() != '"') refuse("expected a string");
  takeByte();
  std::string text;
  for (;;) {
    // The place of the backslash has to be noted before it is taken, so that an unknown escape is
    // reported there.
    const std::string escapeAt = peek() == '\\' ? where() : std::string();
    int c = takeByte();
    if (c < 0) refuse("");
    if (c == '"') return text;
    if (c < 0x20) refuse("a control character inside a string");
    if (c != '\\') {
      text += static_cast<char>(c);  // bytes as they are, valid UTF-8 or not
      continue;
    }
    switch (takeByte()) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case '/': text += '/'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'u': {
        char32_t cp = hex4();
        if (cp >= 0xD800 && cp < 0xDC00 && peek() == '\\') {
          takeByte();
          if (takeByte() != 'u') refuse("expected a low surrogate");
          char32_t low = hex4();
          cp = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00) : utf8::kReplacement;
        } else if (cp >= 0xD800 && cp < 0xE000) {
          cp = utf8::kReplacement;  // a lone surrogate names no character
        }
        utf8::append(text, cp);
        break;
      }
      case -1: refuse("");
      default: refuseAt("an unknown escape in a string", escapeAt);
    }
  }
}

char32_t JsonStream::hex4() {
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = takeByte();
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) refuse("expected four hex digits after \\u");
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

std::int64_t JsonStream::number() {
  std::string digits;
  if (peekPastSpace() == '-') digits += static_cast<char>(takeByte());
  while (peek() >= '0' && peek() <= '9') {
    // Keeps an endless run of digits from filling memory. The longest 64-bit number,
    // -9223372036854775808, has 20 characters and still passes; from_chars below decides the exact
    // range.
    if (digits.size() > 20) refuse("a number out of range");
    digits += static_cast<char>(takeByte());
  }
  if (digits.empty() || digits == "-") refuse("expected a number");
  // A fraction or an exponent, which no writer puts in these fields: the whole part counts.
  bool fraction = false;
  // Drops the rest without scaling: 1.5e3 gives 1, not 1500. A '-' belongs to the number only
  // after a fraction or exponent has begun.
  while (peek() == '.' || peek() == 'e' || peek() == 'E' || peek() == '+' || (peek() == '-' && fraction) ||
         (peek() >= '0' && peek() <= '9')) {
    fraction = true;
    takeByte();
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc()) refuse("a number out of range");
  return value;
}

bool JsonStream::literal() {
  int c = peekPastSpace();
  const char* word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
  if (!word) refuse("expected a value");
  for (const char* p = word; *p; ++p) {
    if (takeByte() != *p) refuse("expected a value");
  }
  return c == 't';
}

void JsonStream::skipValue() {
  // The closing brackets still awaited, innermost last. Each turn of the loop starts where a value
  // begins; {"a":[1]} pushes '}' and ']', reads 1 and pops both.
  std::vector<char> closing;
  do {
    int c = peekPastSpace();
    if (c == '[' || c == '{') {
      takeByte();
      closing.push_back(c == '[' ? ']' : '}');
      if (peekPastSpace() == closing.back()) {
        takeByte();
        closing.pop_back();
      } else if (c == '{') {
        string();
        expect(':', "':'");
        // The condition of the do loop is tested here too; it holds because a bracket was just
        // pushed.
        continue;
      } else {
        continue;
      }
    } else if (c == '"') {
      string();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      number();
    } else {
      literal();
    }
    // A finished value may also finish the containers around it, so this closes them until a comma
    // announces another element. In an object the next key and colon are taken here as well.
    while (!closing.empty()) {
      const char close = closing.back();
      if (!nextElement(close)) {
        closing.pop_back();
        continue;
      }
      if (close == '}') {
        string();
        expect(':', "':'");
      }
      break;
    }
  } while (!closing.empty());
}
