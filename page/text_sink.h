#pragma once

#include <string_view>

// Where the page's text goes. Write gives false when the text could not be
// written; the sink keeps the failure's description for the caller.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual bool write(std::string_view text) = 0;
};
