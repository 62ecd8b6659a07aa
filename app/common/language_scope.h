#pragma once

#include "app/common/user_texts.h"

// The program speaks the given language while this lives, then the one
// before (for tests, which read texts in both).
class LanguageScope {
 public:
  explicit LanguageScope(Language language) : before_(user_texts::language()) { user_texts::setLanguage(language); }
  ~LanguageScope() { user_texts::setLanguage(before_); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  Language before_;
};
