#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "app/settings/settings_file.h"
#include "app/settings/setting_definitions.h"

// The typed settings of the program. One shared instance serves the whole
// run; it reads every value from its settings file when it is created and
// hands them all back on save(). Access is serialised.
class Settings {
 public:
  // The shared instance, created (and the file read) on first use.
  static Settings& instance();
  // Drops the shared instance; the next instance() reads this file.
  // For tests and for callers that keep their settings elsewhere.
  static void replaceDefault(std::unique_ptr<SettingsFile> file);

  explicit Settings(std::unique_ptr<SettingsFile> file);

  std::string rootFolder() const { return text(SettingKey::RootFolder); }
  void setRootFolder(const std::string& v) { set(SettingKey::RootFolder, v); }
  bool includeHidden() const { return flag(SettingKey::IncludeHidden); }
  void setIncludeHidden(bool v) { set(SettingKey::IncludeHidden, v); }
  bool includeSystem() const { return flag(SettingKey::IncludeSystem); }
  void setIncludeSystem(bool v) { set(SettingKey::IncludeSystem, v); }
  bool linkFiles() const { return flag(SettingKey::LinkFiles); }
  void setLinkFiles(bool v) { set(SettingKey::LinkFiles, v); }
  std::string linkRoot() const { return text(SettingKey::LinkRoot); }
  void setLinkRoot(const std::string& v) { set(SettingKey::LinkRoot, v); }
  bool openInBrowser() const { return flag(SettingKey::OpenInBrowser); }
  void setOpenInBrowser(bool v) { set(SettingKey::OpenInBrowser, v); }
  int windowLeft() const { return number(SettingKey::WindowLeft); }
  void setWindowLeft(int v) { set(SettingKey::WindowLeft, v); }
  int windowTop() const { return number(SettingKey::WindowTop); }
  void setWindowTop(int v) { set(SettingKey::WindowTop, v); }
  std::string pageTitle() const { return text(SettingKey::PageTitle); }
  void setPageTitle(const std::string& v) { set(SettingKey::PageTitle, v); }

  // Patterns for the window's jobs to leave out, separated by ";" as in -exclude.
  std::string exclude() const { return text(SettingKey::Exclude); }
  void setExclude(const std::string& v) { set(SettingKey::Exclude, v); }
  bool followLinks() const { return flag(SettingKey::FollowLinks); }
  void setFollowLinks(bool v) { set(SettingKey::FollowLinks, v); }
  bool stayOnFileSystem() const { return flag(SettingKey::StayOnFileSystem); }
  void setStayOnFileSystem(bool v) { set(SettingKey::StayOnFileSystem, v); }
  // More files than this make a set of pages per subtree (-split); 0: one page.
  int splitAboveFiles() const { return number(SettingKey::SplitAboveFiles); }
  void setSplitAboveFiles(int v) { set(SettingKey::SplitAboveFiles, v); }
  // The pages' language as its code ("zh", "en"; empty: the viewer's choice).
  std::string pageLanguage() const { return text(SettingKey::PageLanguage); }
  void setPageLanguage(const std::string& v) { set(SettingKey::PageLanguage, v); }
  std::string recentRoots() const { return text(SettingKey::RecentRoots); }
  void setRecentRoots(const std::string& v) { set(SettingKey::RecentRoots, v); }

  // What the user must be told once about the settings file (it could not
  // be read and was moved aside), or empty.
  std::string fileNotice() const;

  // Stores all values into the document and writes the file.
  void save();

  // A value as the file holds it: strings unchanged, booleans False/True,
  // integers in decimal.
  static std::string toText(const std::variant<std::string, bool, int>& value);
  // A stored text converted to the setting's type; text that does not
  // convert (also empty text for a bool or an int) gives the default.
  static std::variant<std::string, bool, int> fromText(const SettingDefinition& setting,
                                                       const std::string& text);

 private:
  using Value = std::variant<std::string, bool, int>;
  std::string text(SettingKey key) const;
  bool flag(SettingKey key) const;
  int number(SettingKey key) const;
  void set(SettingKey key, Value value);

  mutable std::mutex mutex_;
  std::unique_ptr<SettingsFile> file_;
  std::array<Value, kSettingDefinitions.size()> values_;
};
