#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "app/settings/portable_settings_provider.h"
#include "app/settings/setting_definitions.h"

// The typed settings of the program. One shared instance serves the whole
// run; it fetches every value from the provider when it is created and hands
// them all back on Save. Access is serialised.
class Settings {
 public:
  // The shared instance, created (and the file read) on first use.
  static Settings& Default();
  // Drops the shared instance; the next Default() reads this provider's file.
  // For tests and for callers that keep their settings elsewhere.
  static void ReplaceDefault(std::unique_ptr<PortableSettingsProvider> provider);

  explicit Settings(std::unique_ptr<PortableSettingsProvider> provider);

  std::string txtRoot() const { return Text(SettingKey::txtRoot); }
  void set_txtRoot(const std::string& v) { Set(SettingKey::txtRoot, v); }
  bool chkHidden() const { return Flag(SettingKey::chkHidden); }
  void set_chkHidden(bool v) { Set(SettingKey::chkHidden, v); }
  bool chkSystem() const { return Flag(SettingKey::chkSystem); }
  void set_chkSystem(bool v) { Set(SettingKey::chkSystem, v); }
  bool chkLinkFiles() const { return Flag(SettingKey::chkLinkFiles); }
  void set_chkLinkFiles(bool v) { Set(SettingKey::chkLinkFiles, v); }
  std::string txtLinkRoot() const { return Text(SettingKey::txtLinkRoot); }
  void set_txtLinkRoot(const std::string& v) { Set(SettingKey::txtLinkRoot, v); }
  bool chkOpenOutput() const { return Flag(SettingKey::chkOpenOutput); }
  void set_chkOpenOutput(bool v) { Set(SettingKey::chkOpenOutput, v); }
  int WindowLeft() const { return Number(SettingKey::WindowLeft); }
  void set_WindowLeft(int v) { Set(SettingKey::WindowLeft, v); }
  int WindowTop() const { return Number(SettingKey::WindowTop); }
  void set_WindowTop(int v) { Set(SettingKey::WindowTop, v); }
  std::string txtTitle() const { return Text(SettingKey::txtTitle); }
  void set_txtTitle(const std::string& v) { Set(SettingKey::txtTitle, v); }

  // Stores all values into the document and writes the file.
  void Save();

  // A value as the file holds it: strings unchanged, booleans False/True,
  // integers in decimal.
  static std::string ToText(const std::variant<std::string, bool, int>& value);
  // A stored text converted to the setting's type; text that does not
  // convert (also empty text for a bool or an int) gives the default.
  static std::variant<std::string, bool, int> FromText(const SettingDefinition& setting,
                                                       const std::string& text);

 private:
  using Value = std::variant<std::string, bool, int>;
  std::string Text(SettingKey key) const;
  bool Flag(SettingKey key) const;
  int Number(SettingKey key) const;
  void Set(SettingKey key, Value value);

  mutable std::mutex mutex_;
  std::unique_ptr<PortableSettingsProvider> provider_;
  std::array<Value, kSettingDefinitions.size()> values_;
};
