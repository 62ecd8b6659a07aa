#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// A JSON text read value by value as its bytes come, never held whole, with
// the line and column of every byte for the messages. Strings are bytes:
// what is not valid UTF-8 is kept as it stands, escapes become UTF-8 (a lone
// surrogate U+FFFD). Numbers are whole numbers of 64 bits. Every read that
// meets something else throws JsonStream::Refusal naming what it expected
// and where, or that the text ended there.
class JsonStream {
 public:
  // Gives up to size bytes into buffer, 0 at the end, and -1 on failure
  // with why in *error.
  using Source = std::function<std::ptrdiff_t(char* buffer, std::size_t size, std::string* error)>;

  struct Refusal {
    std::string text;
  };

  // what: the text as the messages name it ("the export").
  JsonStream(const Source& source, std::string what) : source_(source), what_(std::move(what)) {}
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  // The next byte that is not white space, not taken; -1 at the end.
  int peekPastSpace();
  void take() { takeByte(); }

  [[noreturn]] void refuse(const std::string& what);
  // The byte wanted, or a refusal saying what was expected.
  void expect(char wanted, const char* what);
  // Inside an array or object: ',' before another element (true), or the
  // closing bracket (false, taken).
  bool nextElement(char close);

  std::string string();
  std::int64_t number();
  bool literal();  // true, false or null: whether it was true
  // Any value, read and dropped; nested ones without recursion.
  void skipValue();

  // Why the source failed, if it did.
  const std::string& readError() const { return readError_; }

 private:
  int peek();
  int takeByte();
  bool fill();
  std::string where() const;
  [[noreturn]] void refuseAt(const std::string& what, const std::string& position);
  char32_t hex4();

  const Source& source_;
  std::string what_;
  char buffer_[65536];
  std::size_t pos_ = 0, size_ = 0;
  bool ended_ = false;
  std::string readError_;
  std::uint64_t line_ = 1, column_ = 1;
};
