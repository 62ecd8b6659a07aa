#include "app/settings/settings.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>
#include <vector>

namespace {

std::mutex defaultMutex;
std::unique_ptr<Settings> defaultInstance;

std::string TrimmedLower(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r\n");
  std::string out = text.substr(begin, end - begin + 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<bool> ParseBool(const std::string& text) {
  std::string t = TrimmedLower(text);
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

std::optional<int> ParseInt(const std::string& text) {
  std::string t = TrimmedLower(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  int value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

Settings& Settings::Default() {
  std::lock_guard lock(defaultMutex);
  if (!defaultInstance) {
    defaultInstance = std::make_unique<Settings>(
        std::make_unique<PortableSettingsProvider>(PortableSettingsProvider::ForThisComputer()));
  }
  return *defaultInstance;
}

void Settings::ReplaceDefault(std::unique_ptr<PortableSettingsProvider> provider) {
  std::lock_guard lock(defaultMutex);
  defaultInstance = std::make_unique<Settings>(std::move(provider));
}

Settings::Settings(std::unique_ptr<PortableSettingsProvider> provider)
    : provider_(std::move(provider)) {
  std::vector<SettingDefinition> all(kSettingDefinitions.begin(), kSettingDefinitions.end());
  std::vector<std::string> texts = provider_->GetPropertyValues(all);
  for (size_t i = 0; i < all.size(); ++i) values_[i] = FromText(all[i], texts[i]);
  std::cout << "加载设置..." << std::endl;
}

std::string Settings::ToText(const Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  return std::to_string(std::get<int>(value));
}

Settings::Value Settings::FromText(const SettingDefinition& setting, const std::string& text) {
  switch (setting.type) {
    case SettingType::String:
      return text;
    case SettingType::Bool:
      if (auto b = ParseBool(text)) return *b;
      return ParseBool(setting.defaultText).value_or(false);
    case SettingType::Int:
      if (auto n = ParseInt(text)) return *n;
      return ParseInt(setting.defaultText).value_or(0);
  }
  return text;
}

std::string Settings::Text(SettingKey key) const {
  std::lock_guard lock(mutex_);
  return std::get<std::string>(values_[static_cast<size_t>(key)]);
}

bool Settings::Flag(SettingKey key) const {
  std::lock_guard lock(mutex_);
  return std::get<bool>(values_[static_cast<size_t>(key)]);
}

int Settings::Number(SettingKey key) const {
  std::lock_guard lock(mutex_);
  return std::get<int>(values_[static_cast<size_t>(key)]);
}

void Settings::Set(SettingKey key, Value value) {
  std::lock_guard lock(mutex_);
  values_[static_cast<size_t>(key)] = std::move(value);
}

void Settings::Save() {
  std::lock_guard lock(mutex_);
  std::cout << "正在保存设置..." << std::endl;
  std::vector<std::pair<SettingDefinition, std::string>> all;
  for (size_t i = 0; i < kSettingDefinitions.size(); ++i) {
    all.emplace_back(kSettingDefinitions[i], ToText(values_[i]));
  }
  provider_->SetPropertyValues(all);
}
