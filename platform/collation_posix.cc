// The root locale and every locale ICU knows, through its collators.
#include <unicode/ucol.h>

#include <cstdint>
#include <vector>

#include "platform/system_collator.h"

namespace platform {
namespace {

class IcuCollator final : public SystemCollator {
 public:
  explicit IcuCollator(const std::string& localeId) : collator_(openCollator(localeId)) {}
  // The copy gets its own ICU collator and an empty buffer, so neither is shared between threads.
  // A null source stays null, which keeps both on code unit order; a failed clone falls back to
  // the root order.
  IcuCollator(const IcuCollator& other) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = other.collator_ ? ucol_clone(other.collator_, &status) : nullptr;
    if (U_FAILURE(status)) {
      if (collator_) ucol_close(collator_);
      collator_ = openCollator("");
    }
  }
  IcuCollator& operator=(const IcuCollator&) = delete;
  ~IcuCollator() override {
    if (collator_) ucol_close(collator_);
  }

  std::unique_ptr<SystemCollator> clone() const override { return std::make_unique<IcuCollator>(*this); }

  // Returning false leaves the key untouched, so the caller can append its own code unit key.
  bool appendKey(std::u16string_view text, std::string* key) override {
    if (!collator_) return false;  // no collation data at all
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    if (buffer_.size() < 64) buffer_.resize(256);
    int32_t needed = ucol_getSortKey(collator_, source, length, buffer_.data(),
                                     static_cast<int32_t>(buffer_.size()));
    // ICU returns the full size needed even when the key did not fit: for a 300-byte key and 256
    // bytes of buffer it gives 300, and the second call writes it whole. The buffer stays grown
    // for later texts.
    if (needed > static_cast<int32_t>(buffer_.size())) {
      buffer_.resize(static_cast<std::size_t>(needed));
      needed = ucol_getSortKey(collator_, source, length, buffer_.data(),
                               static_cast<int32_t>(buffer_.size()));
    }
    // The count includes the key's ending zero byte, after which the tie mask is appended.
    key->append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(needed));
    return true;
  }

 private:
  static UCollator* openCollator(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(localeId.c_str(), &status);
    if (U_FAILURE(status)) {
      if (c) ucol_close(c);
      // ICU calls return at once on a status that already holds a failure, so it is reset before
      // the root locale is tried.
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    return c;
  }

  UCollator* collator_ = nullptr;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::unique_ptr<SystemCollator> SystemCollator::open(const std::string& localeId) {
  return std::make_unique<IcuCollator>(localeId);
}

}  // namespace platform
