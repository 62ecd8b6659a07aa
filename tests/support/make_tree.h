#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace test_support {

// Creates the items below root in one call: "a/b.txt" is an empty file (its
// folders made as needed), "c/" a folder. Throws on failure.
//   makeTree(dir.path(), {"a/b.txt", "c/", ".hidden/x"});
void makeTree(const std::string& root, const std::vector<std::string>& items);

// Creates or resizes a file to the given size (sparse, no data written).
void writeFile(const std::string& path, std::int64_t size = 0);
// Writes the file's exact content.
void writeFileContent(const std::string& path, const std::string& content);
// The file's whole content; empty when it cannot be read.
std::string readFileContent(const std::string& path);
// Sets the last-write time (and access time) of an item, not following links.
void setModifiedTime(const std::string& path, std::int64_t seconds, long nanoseconds = 0);

// Makes an existing item hidden as the system sees it. Windows keeps a
// hidden attribute, set here; on POSIX the name itself hides an item, so the
// name must begin with "." (checked, not changed).
void makeHidden(const std::string& path);
// A new file that the scan's system filter leaves out: a FIFO on POSIX, a
// file with the system attribute on Windows.
void makeSystemFile(const std::string& path);

void makeSymlink(const std::string& target, const std::string& linkPath);
// Another name of an existing file (a hard link).
void makeHardLink(const std::string& existing, const std::string& linkPath);
void makeFifo(const std::string& path);
// A bound Unix socket left in place (the socket itself is closed).
void makeSocket(const std::string& path);

// The names in a folder (without "." and ".."), in the order the file system gives them.
std::vector<std::string> listInFileSystemOrder(const std::string& folder);
// The same names in byte order.
inline std::vector<std::string> listSorted(const std::string& folder) {
  std::vector<std::string> names = listInFileSystemOrder(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
