// The root locale and every locale ICU knows, through its collators.
#include <unicode/ucol.h>

#include <vector>

#include "platform/collation.h"
#include "platform/locale.h"

namespace platform {

class CollationKeyMaker::SystemCollator {
 public:
  explicit SystemCollator(const std::string& localeId) : collator_(open(localeId)) {}
  SystemCollator(const SystemCollator& other) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = other.collator_ ? ucol_clone(other.collator_, &status) : nullptr;
    if (U_FAILURE(status)) {
      if (collator_) ucol_close(collator_);
      collator_ = open("");
    }
  }
  SystemCollator& operator=(const SystemCollator&) = delete;
  ~SystemCollator() {
    if (collator_) ucol_close(collator_);
  }

  void appendKey(std::u16string_view text, std::string* key) {
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    if (!collator_) {  // no collation data at all: fall back to code unit order
      for (char16_t unit : text) {
        key->push_back(static_cast<char>((unit >> 8) + 1));
        key->push_back(static_cast<char>(unit & 0xff));
      }
      key->push_back('\0');
      return;
    }
    if (buffer_.size() < 64) buffer_.resize(256);
    int32_t needed = ucol_getSortKey(collator_, source, length, buffer_.data(),
                                     static_cast<int32_t>(buffer_.size()));
    if (needed > static_cast<int32_t>(buffer_.size())) {
      buffer_.resize(static_cast<std::size_t>(needed));
      needed = ucol_getSortKey(collator_, source, length, buffer_.data(),
                               static_cast<int32_t>(buffer_.size()));
    }
    key->append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(needed));
  }

 private:
  static UCollator* open(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(localeId.c_str(), &status);
    if (U_FAILURE(status)) {
      if (c) ucol_close(c);
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    return c;
  }

  UCollator* collator_ = nullptr;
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
