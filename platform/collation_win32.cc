// The system's own linguistic sort keys for the user's locale.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/system_collator.h"
#include "platform/wide_text_win32.h"

namespace platform {
namespace {

class WindowsCollator final : public SystemCollator {
 public:
  explicit WindowsCollator(const std::string& localeId) : locale_(known(localeId)) {}

  std::unique_ptr<SystemCollator> clone() const override { return std::make_unique<WindowsCollator>(*this); }

  bool appendKey(std::u16string_view text, std::string* key) override {
    const auto* source = reinterpret_cast<const wchar_t*>(text.data());
    auto length = static_cast<int>(text.size());
    if (length == 0) return false;  // the system refuses empty texts; code unit order gives the shortest key
    int needed = map(source, length, nullptr, 0);
    if (needed <= 0) return false;
    buffer_.resize(static_cast<std::size_t>(needed));
    needed = map(source, length, buffer_.data(), needed);
    // A sort key ends in one zero byte, which the count includes.
    key->append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(needed));
    return true;
  }

 private:
  // The Windows form of the name ("de-DE"); the root order for "" and for a
  // locale the system does not know.
  static std::wstring known(const std::string& localeId) {
    std::wstring name = win32::widen(localeId);
    for (wchar_t& c : name) {
      if (c == L'_') c = L'-';
    }
    if (name.empty() || !IsValidLocaleName(name.c_str())) return LOCALE_NAME_INVARIANT;
    return name;
  }

  int map(const wchar_t* text, int length, std::uint8_t* out, int size) const {
    return LCMapStringEx(locale_.c_str(), LCMAP_SORTKEY, text, length, reinterpret_cast<LPWSTR>(out), size,
                         nullptr, nullptr, 0);
  }

  std::wstring locale_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::unique_ptr<SystemCollator> SystemCollator::open(const std::string& localeId) {
  return std::make_unique<WindowsCollator>(localeId);
}

}  // namespace platform
