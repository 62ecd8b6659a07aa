#pragma once

#include <cstddef>
#include <string_view>

#include "page/text_sink.h"

// A big snapshot's records are spread over several script elements: some
// engines read one script of many megabytes many times slower than the same
// text in pieces (WebKit took 25 s instead of 1 s for a million files), and
// between two scripts a browser may paint the page's loading sign. Only this
// line stands between two record lines; the folder array is a global, so the
// records in later scripts append to it as before.
inline constexpr std::string_view kScriptBlockSeparator = "</script><script>\n";

// Whether the records placed after head would run inside an ordinary classic
// script, which the separator above can end and begin again: the last
// "<script" tag of head is still open, has no src, and is of no type but
// JavaScript. Other templates get their records as one block, as before.
bool recordsCanSpanScripts(std::string_view head);

// Passes whole pieces of record lines on to out, and the separator between
// two pieces once those since the last separator reach blockBytes. Each
// write must end at the end of a record line.
class ScriptBlockSink final : public TextSink {
 public:
  static constexpr std::size_t kDefaultBlockBytes = 256 * 1024;

  explicit ScriptBlockSink(TextSink& out, std::size_t blockBytes = kDefaultBlockBytes)
      : out_(out), blockBytes_(blockBytes) {}
  bool write(std::string_view text) override;

 private:
  TextSink& out_;
  std::size_t blockBytes_;
  std::size_t sinceSeparator_ = 0;
};
