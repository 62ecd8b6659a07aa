/*
 * Maps a locale name to one of the two languages by its first letters, in either case.
 */
#include "app/common/language.h"

#include "platform/user_language.h"

Language languageOfLocale(std::string_view localeName) {
  // Guards the two reads below: "" and "z" end here as English.
  if (localeName.size() < 2) return Language::English;
  const bool z = localeName[0] == 'z' || localeName[0] == 'Z';
  const bool h = localeName[1] == 'h' || localeName[1] == 'H';
  // "zh", "zh_CN", "zh-Hans", but not a longer code such as "zha".
  const bool ends = localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '-' || localeName[2] == '.' ||
                    localeName[2] == '@';
  return z && h && ends ? Language::Chinese : Language::English;
}

Language userLanguage() { return languageOfLocale(platform::userLocaleName()); }
