#pragma once

#include <cstdint>
#include <limits>
#include <string>

// A sum of file sizes that cannot overflow. A size is below 2^63 and a
// snapshot holds fewer than 2^64 files, so an unsigned 128-bit sum holds
// every total exactly (a tmpfs lets files of 2^63 - 1 bytes each exist);
// its text is the exact decimal number, however many digits it takes.
class ByteSum {
  __extension__ typedef unsigned __int128 Wide;  // GCC's and Clang's, also for mingw-w64

 public:
  ByteSum& operator+=(std::int64_t size) {
    if (size > 0) value_ += static_cast<Wide>(size);
    return *this;
  }
  ByteSum& operator+=(const ByteSum& other) {
    value_ += other.value_;
    return *this;
  }
  bool operator==(const ByteSum&) const = default;

  // The decimal digits, appended to out.
  void appendText(std::string& out) const {
    char digits[40];  // 2^128 has 39 digits
    int n = 0;
    Wide rest = value_;
    do {
      digits[n++] = static_cast<char>('0' + static_cast<int>(rest % 10));
      rest /= 10;
    } while (rest != 0);
    while (n > 0) out.push_back(digits[--n]);
  }
  std::string text() const {
    std::string out;
    appendText(out);
    return out;
  }

 private:
  Wide value_ = 0;
};

// A sum of sizes for what a person reads (totals, progress): it stops at the
// largest 64-bit value rather than wrap, so the order in which sizes are
// added does not change it.
inline std::uint64_t plusSaturating(std::uint64_t sum, std::uint64_t bytes) {
  return bytes > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                 : sum + bytes;
}
