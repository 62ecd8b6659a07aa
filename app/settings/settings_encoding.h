#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a settings file is stored on disk: the file is read into UTF-8 for
// the parser and written back in the same form, so a file declared in
// another encoding keeps it.
struct StoredEncoding {
  // The converter's name; empty for UTF-8.
  std::string converter;
  // UTF-16 files start with a byte-order mark, as XML asks of them; UTF-8
  // files are written with one, as the program has always done.
  bool byteOrderMark = true;
};

// The file's bytes as UTF-8 text, and the form to write it back in. The form
// comes from a byte-order mark, else from the declaration's encoding name;
// without either, or for a name no converter knows, the bytes are taken as
// UTF-8. Nothing when the bytes are not valid in the encoding they name.
struct DecodedFile {
  std::string text;
  StoredEncoding encoding;
};
std::optional<DecodedFile> decodeStoredFile(std::string_view bytes);

// UTF-8 text in the stored form. A character the encoding cannot hold is
// written as a character reference ("&#x5FEB;"), which reads back as itself.
// Nothing when the converter fails.
std::optional<std::string> encodeStoredFile(std::string_view text, const StoredEncoding& encoding);
