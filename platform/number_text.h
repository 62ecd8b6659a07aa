#pragma once

#include <charconv>
#include <cstdint>
#include <string>

// A whole number appended as decimal text, without a temporary string: the
// record and export writers do this for every item.
inline void appendNumber(std::string& out, std::int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}
