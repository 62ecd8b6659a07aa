/*
 * Converts text between UTF-8 and a named encoding through ICU, with UTF-16 as the form in
 * between. Each call opens its own converter by name and closes it on return, so no state passes
 * from one call to the next. Decoding refuses bytes the encoding does not allow, while encoding
 * replaces the characters it lacks.
 */
#include "platform/text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace platform {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

}  // namespace

bool isKnownEncoding(const std::string& name) { return openConverter(name) != nullptr; }

std::optional<std::string> decodeFromEncoding(std::string_view bytes, const std::string& name) {
  Converter converter = openConverter(name);
  if (!converter) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // By default ICU puts a substitute character for bad bytes and reports success; the stop
  // callback makes them a failure, which the check below turns into nothing.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // A byte gives at most one UTF-16 unit; two for safety with odd converters.
  std::vector<UChar> units(2 * bytes.size() + 1);
  int32_t length = ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                 static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string text;
  // This constructor borrows the vector's memory instead of copying it, so units must outlive it;
  // false says that no terminating zero is promised.
  icu::UnicodeString(false, units.data(), length).toUTF8String(text);
  return text;
}

std::optional<std::string> encodeToEncoding(std::string_view text, const std::string& name) {
  Converter converter = openConverter(name);
  if (!converter) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX, nullptr, nullptr,
                        &status);
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  // Measured first, then converted.
  int32_t length = ucnv_fromUChars(converter.get(), nullptr, 0, unicode.getBuffer(), unicode.length(), &status);
  // With no buffer, text that needs any bytes reports an overflow, which here only means that
  // length is known.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  // ICU functions return at once when status already holds an error, so the expected overflow is
  // cleared before the second pass.
  status = U_ZERO_ERROR;
  ucnv_reset(converter.get());
  std::string body(static_cast<size_t>(length), '\0');
  ucnv_fromUChars(converter.get(), body.data(), length, unicode.getBuffer(), unicode.length(), &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  return body;
}

}  // namespace platform
