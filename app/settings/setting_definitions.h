#pragma once

#include <array>
#include <cstddef>

// The program's remembered choices: every key, its type, its default (held as
// text and converted like a stored value) and where the file keeps it.
// Roaming values sit under the file's root and are shared by every computer
// that uses the file; per-machine values sit under the computer's element.

enum class SettingType { String, Bool, Int };

struct SettingDefinition {
  const char* key;
  SettingType type;
  const char* defaultText;
  bool roaming;
};

// Indexes into kSettingDefinitions, in the same order.
// The stored key names are kept as they are: existing settings files use them.
enum class SettingKey : std::size_t {
  RootFolder,
  IncludeHidden,
  IncludeSystem,
  LinkFiles,
  LinkRoot,
  OpenInBrowser,
  Exclude,
  FollowLinks,
  StayOnFileSystem,
  SplitAboveFiles,
  PageLanguage,
  WindowLeft,
  WindowTop,
  PageTitle,
  RecentRoots,
};

inline constexpr std::array<SettingDefinition, 15> kSettingDefinitions = {{
    {"txtRoot", SettingType::String, "", true},
    {"chkHidden", SettingType::Bool, "False", true},
    {"chkSystem", SettingType::Bool, "False", true},
    {"chkLinkFiles", SettingType::Bool, "False", true},
    {"txtLinkRoot", SettingType::String, "", true},
    {"chkOpenOutput", SettingType::Bool, "False", true},
    {"Exclude", SettingType::String, "", true},
    {"FollowLinks", SettingType::Bool, "False", true},
    {"StayOnFileSystem", SettingType::Bool, "False", true},
    // -split's number of files (0: one page); the window has no control for it.
    {"SplitAboveFiles", SettingType::Int, "0", true},
    // The pages' language: "zh", "en", or empty for the viewer's browser to choose.
    {"PageLanguage", SettingType::String, "", true},
    {"WindowLeft", SettingType::Int, "-1", false},
    {"WindowTop", SettingType::Int, "-1", false},
    {"txtTitle", SettingType::String, "", false},
    // Folders of this computer: one a line, each after the folder and file
    // counts of its last written snapshot and a tab (see recent_roots.h).
    {"RecentRoots", SettingType::String, "", false},
}};

inline constexpr const SettingDefinition& definitionOf(SettingKey key) {
  return kSettingDefinitions[static_cast<std::size_t>(key)];
}
