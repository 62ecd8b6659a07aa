#pragma once

// Path text in the system's own form: roots, separators and the parts of a
// path. Paths are byte strings (UTF-8 on Windows) passed to the system
// unchanged. Nothing here touches the disk but fullPath's use of the current
// folder and folderExists.

#include <string>
#include <string_view>

namespace platform {

// The separator of a path's parts, and whether two names that differ only in
// letter case name the same item.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr bool kNamesIgnoreCase = false;
#endif

// The absolute form of a path: a relative path is resolved against the
// current folder, "." and ".." are folded, doubled separators folded, a
// trailing separator dropped; the root stays the root.
std::string fullPath(std::string_view path);

// The folder that contains the item: "/a" for "/a/b", "/" for "/a", empty
// for the root itself and for a bare name.
std::string folderPart(std::string_view path);

// The item's own name: "b" for "/a/b"; empty for the root.
std::string lastComponent(std::string_view path);

// The root the path starts from: "/" for an absolute path, empty otherwise.
std::string rootPart(std::string_view path);

// folder + separator + name, without doubling a separator the folder already ends with.
std::string joinPath(std::string_view folder, std::string_view name);

// A folder, or a link to one, is there.
bool folderExists(const std::string& path);

// Anything is there (a file, a folder, a link, even a dangling one).
bool itemExists(const std::string& path);

// The path as the page writes paths, with "/" between its parts: the
// system's separator replaced ("C:\Data\A b" gives "C:/Data/A b"). A POSIX
// path is that already, and a "\" there belongs to a name.
std::string slashSeparated(std::string_view path);

}  // namespace platform
