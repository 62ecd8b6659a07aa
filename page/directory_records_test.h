/*
 * Builds folder and file records in one call and collects the written text in memory. The sink
 * keeps each write as a separate piece, so tests can check where the text was cut as well as the
 * joined whole.
 */
#pragma once

// What the directory records' tests share: directory_records_test.cc (every
// system) and directory_records_posix_test.cc (the records in a script engine).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/directory_records.h"

namespace directory_records_test {

class StringSink : public TextSink {
 public:
  std::vector<std::string> pieces;
  bool write(std::string_view text) override {
    // The text is copied, so the pieces stay valid whatever the writer does with its buffer
    // afterwards.
    pieces.emplace_back(text);
    return true;
  }
  std::string all() const {
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
  }
};

inline FileRecord fileRecord(const std::string& name, std::optional<std::int64_t> size, ModifiedTime time) {
  FileRecord f(name);
  // Without a value the size stays unset, which stands for a file whose details could not be read.
  if (size) f.setSize(*size);
  f.setModified(time);
  return f;
}

inline FolderRecord folderRecord(const std::string& name, const std::string& path, ModifiedTime time,
                                 std::vector<FileRecord> files = {}) {
  FolderRecord f(name, path);
  f.setModified(time);
  f.files = std::move(files);
  return f;
}

}  // namespace directory_records_test
