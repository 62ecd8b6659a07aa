// The system's own linguistic sort keys for the user's locale.
#include <windows.h>

#include <vector>

#include "platform/collation.h"
#include "platform/locale.h"
#include "platform/wide_text_win32.h"

namespace platform {

class CollationKeyMaker::SystemCollator {
 public:
  explicit SystemCollator(const std::string& localeId) : locale_(Known(localeId)) {}

  void appendKey(std::u16string_view text, std::string* key) {
    const auto* source = reinterpret_cast<const wchar_t*>(text.data());
    auto length = static_cast<int>(text.size());
    if (length == 0) {  // the system refuses empty texts; their key is the shortest
      key->push_back('\0');
      return;
    }
    int needed = map(source, length, nullptr, 0);
    if (needed <= 0) {  // the system gave no key: code unit order
      for (char16_t unit : text) {
        key->push_back(static_cast<char>((unit >> 8) + 1));
        key->push_back(static_cast<char>(unit & 0xff));
      }
      key->push_back('\0');
      return;
    }
    buffer_.resize(static_cast<std::size_t>(needed));
    needed = map(source, length, buffer_.data(), needed);
    // A sort key ends in one zero byte, which the count includes.
    key->append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(needed));
  }

 private:
  // The Windows form of the name ("de-DE"); the root order for "" and for a
  // locale the system does not know.
  static std::wstring Known(const std::string& localeId) {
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

CollationKeyMaker::CollationKeyMaker(const std::string& localeId)
    : collator_(std::make_unique<SystemCollator>(localeId)) {}

CollationKeyMaker::CollationKeyMaker(const CollationKeyMaker& other)
    : collator_(std::make_unique<SystemCollator>(*other.collator_)) {}

CollationKeyMaker::~CollationKeyMaker() = default;

CollationKeyMaker CollationKeyMaker::forUser() {
  return CollationKeyMaker(userLocaleId(LocaleCategory::Collation));
}

void CollationKeyMaker::appendSystemKey(std::u16string_view text, std::string* key) {
  collator_->appendKey(text, key);
}

}  // namespace platform
