#pragma once

// What the settings tests share: a store over one file for one computer,
// and a whole file in the layout the program writes.

#include <memory>
#include <string>

#include "app/settings/settings.h"

namespace settings_test {

inline std::unique_ptr<Settings> open(const std::string& file, const std::string& computer) {
  return std::make_unique<Settings>(std::make_unique<SettingsFile>(file, computer));
}

// A file with txtRoot, chkHidden, WindowLeft and txtTitle set, in the layout
// the program writes; tests break it in different ways.
inline const std::string kWholeFile =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Settings>\n"
    "  <txtRoot>/data</txtRoot>\n"
    "  <chkHidden>True</chkHidden>\n"
    "  <alpha>\n"
    "    <WindowLeft>5</WindowLeft>\n"
    "    <txtTitle>Fotos</txtTitle>\n"
    "  </alpha>\n"
    "</Settings>\n";

}  // namespace settings_test
