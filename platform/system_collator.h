#pragma once

// The system's own linguistic sort keys, on which CollationKeyMaker builds:
// ICU's collators on POSIX (collation_posix.cc), LCMapStringEx on Windows
// (collation_win32.cc).

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SystemCollator {
 public:
  // For a locale id as CollationKeyMaker takes it; the root order for ""
  // and for a locale the system does not know.
  static std::unique_ptr<SystemCollator> open(const std::string& localeId);
  virtual ~SystemCollator() = default;

  // An independent copy, for use on another thread.
  virtual std::unique_ptr<SystemCollator> clone() const = 0;

  // Appends the system's key of the text, ending in its one zero byte; false,
  // with nothing appended, when the system gives none.
  virtual bool appendKey(std::u16string_view text, std::string* key) = 0;
};

}  // namespace platform
