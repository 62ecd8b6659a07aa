#pragma once

#include <cstdint>
#include <string>

// The language a page shows its texts in.
enum class PageLanguage : std::uint8_t {
  ViewerChooses,  // the viewer's browser decides, and the page's switch
  English,
  Chinese,
};

// What the page writer reads besides the scan: where the page goes and what
// it shows about itself. Part of a job's settings (JobSettings).
struct PageSettings {
  std::string outputFile;  // empty while unset
  std::string title;
  bool linkFiles = false;
  std::string linkRoot;
  PageLanguage language = PageLanguage::ViewerChooses;
};

// The language's code as pages and settings name it: "en", "zh", or empty
// for the viewer's choice.
const char* pageLanguageCode(PageLanguage language);
// The language of a code; anything but "en" and "zh" is the viewer's choice.
PageLanguage pageLanguageOfCode(const std::string& code);
