#include "app/settings/settings.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>
#include <vector>

#include "app/common/user_texts.h"
#include "platform/ascii_case.h"

namespace {

// Guards defaultInstance only, not the values inside the object.
std::mutex defaultMutex;
std::unique_ptr<Settings> defaultInstance;

std::string trimmedLower(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r\n");
  return asciiLower(std::string_view(text).substr(begin, end - begin + 1));
}

// Accepts "true" and "false" in any ASCII case with blanks around them, so " True " is true; "1"
// or "yes" gives nothing.
std::optional<bool> parseBool(const std::string& text) {
  std::string t = trimmedLower(text);
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

std::optional<int> parseInt(const std::string& text) {
  std::string t = trimmedLower(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // std::from_chars takes a minus sign but no plus sign, so a leading "+" is skipped here.
  if (first != last && *first == '+') ++first;
  int value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be a number that fits an int: "12px" stops at "p" and is refused, as is
  // 99999999999.
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

Settings& Settings::instance() {
  std::lock_guard lock(defaultMutex);
  if (!defaultInstance) {
    defaultInstance = std::make_unique<Settings>(
        std::make_unique<SettingsFile>(SettingsFile::forThisComputer()));
  }
  return *defaultInstance;
}

// The new file is read here, in the constructor. References taken from instance() earlier are dead
// afterwards.
void Settings::replaceDefault(std::unique_ptr<SettingsFile> file) {
  std::lock_guard lock(defaultMutex);
  defaultInstance = std::make_unique<Settings>(std::move(file));
}

Settings::Settings(std::unique_ptr<SettingsFile> file) : file_(std::move(file)) {
  std::vector<SettingDefinition> all(kSettingDefinitions.begin(), kSettingDefinitions.end());
  std::vector<std::string> texts = file_->getValues(all);
  for (size_t i = 0; i < all.size(); ++i) values_[i] = fromText(all[i], texts[i]);
  std::cout << user_texts::text(user_texts::Text::LoadingSettings) << std::endl;
}

std::string Settings::toText(const Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  return std::to_string(std::get<int>(value));
}

Settings::Value Settings::fromText(const SettingDefinition& setting, const std::string& text) {
  switch (setting.type) {
    case SettingType::String:
      return text;
    case SettingType::Bool:
      if (auto b = parseBool(text)) return *b;
      // A stored "maybe" for chkHidden ends here and gives its default, "False".
      return parseBool(setting.defaultText).value_or(false);
    case SettingType::Int:
      if (auto n = parseInt(text)) return *n;
      return parseInt(setting.defaultText).value_or(0);
  }
  return text;
}

std::string Settings::text(SettingKey key) const {
  std::lock_guard lock(mutex_);
  // std::get throws if the key's setting is not a string, so each public getter must pair its key
  // with the right type. The copy is made while the lock is held.
  return std::get<std::string>(values_[static_cast<size_t>(key)]);
}

bool Settings::flag(SettingKey key) const {
  std::lock_guard lock(mutex_);
  return std::get<bool>(values_[static_cast<size_t>(key)]);
}

int Settings::number(SettingKey key) const {
  std::lock_guard lock(mutex_);
  return std::get<int>(values_[static_cast<size_t>(key)]);
}

void Settings::set(SettingKey key, Value value) {
  std::lock_guard lock(mutex_);
  values_[static_cast<size_t>(key)] = std::move(value);
}

std::string Settings::fileNotice() const {
  std::lock_guard lock(mutex_);
  return file_->fileNotice();
}

void Settings::save() {
  std::lock_guard lock(mutex_);
  std::cout << user_texts::text(user_texts::Text::SavingSettings) << std::endl;
  std::vector<std::pair<SettingDefinition, std::string>> all;
  for (size_t i = 0; i < kSettingDefinitions.size(); ++i) {
    all.emplace_back(kSettingDefinitions[i], toText(values_[i]));
  }
  file_->setValues(all);
}
