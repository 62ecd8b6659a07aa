#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text in an encoding named as an XML declaration names one ("UTF-16LE",
// "ISO-8859-1", "windows-1252", "GBK", ...), to and from UTF-8. ICU
// converts on POSIX, the system's code pages on Windows.
namespace platform {

// A converter for the name exists.
bool isKnownEncoding(const std::string& name);

// The bytes as UTF-8; nothing for an unknown name or bytes the encoding
// does not allow.
std::optional<std::string> decodeFromEncoding(std::string_view bytes, const std::string& name);

// UTF-8 text in the encoding; a character it cannot hold is written as an
// XML character reference ("&#x5FEB;"), which reads back as itself. Nothing
// for an unknown name or when the conversion fails.
std::optional<std::string> encodeToEncoding(std::string_view text, const std::string& name);

}  // namespace platform
