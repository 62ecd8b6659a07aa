#pragma once

#include <string_view>

// The two languages the program and its pages speak.
enum class Language { English, Chinese };

// The language of a locale name as the system gives it ("zh_CN.UTF-8",
// "zh-Hans", "en_US", "C"): Chinese for every "zh" name, English otherwise.
Language languageOfLocale(std::string_view localeName);

// The language of the user's locale.
Language userLanguage();
