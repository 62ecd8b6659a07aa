/*
 * Maps the page's language choice to its short code and back; the empty code and the viewer's
 * choice stand for each other.
 */
#include "page/page_settings.h"

const char* pageLanguageCode(PageLanguage language) {
  switch (language) {
    case PageLanguage::English: return "en";
    case PageLanguage::Chinese: return "zh";
    case PageLanguage::ViewerChooses: break;
  }
  return "";
}

PageLanguage pageLanguageOfCode(const std::string& code) {
  if (code == "en") return PageLanguage::English;
  if (code == "zh") return PageLanguage::Chinese;
  return PageLanguage::ViewerChooses;
}
