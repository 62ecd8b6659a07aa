#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/settings/setting_definitions.h"
#include "app/settings/settings_encoding.h"

// Reads and writes the settings file, an XML document kept in memory from
// its first use to the end of the run, written back in the encoding it was
// read in. A file that cannot be read or is malformed is moved aside (see
// fileNotice) and the values that could still be read are kept; a file that
// cannot be written keeps its old content, without a word.
class SettingsFile {
 public:
  // settingsFile: the file to read and write; empty: none, the values live
  // only as long as the object. computerName: the name of the element that
  // holds the per-machine values (made a valid element name).
  SettingsFile(std::string settingsFile, const std::string& computerName);
  // The program's own file (Lumenfold.settings in the settings folder) for this computer.
  static SettingsFile forThisComputer();

  // "Lumenfold.settings".
  static std::string fileName();

  // What the user must be told about the file, once: why it could not be
  // read and where it went. Empty when it read well (or was not there).
  const std::string& fileNotice();

  // The stored text of the setting, or its default text when it is missing.
  std::string getValue(const SettingDefinition& setting);
  void setValue(const SettingDefinition& setting, const std::string& text);

  // getValue of each setting, in the order given.
  std::vector<std::string> getValues(const std::vector<SettingDefinition>& settings);
  // Stores every value in the order given, then writes the file.
  void setValues(const std::vector<std::pair<SettingDefinition, std::string>>& values);

 private:
  // The document, read from the file on first use.
  pugi::xml_document& document();
  void load();
  void startFreshDocument();
  void writeFile();
  // Moves a settings file whose root is not ours aside, so saving does not destroy it.
  void moveForeignFileAside();
  // Keeps the values a broken document still holds in a fresh one and moves
  // the file aside as <file>.corrupt, replacing an older one.
  void recoverFromBrokenFile(const std::string& reason, bool cutShort);
  bool moveBrokenFileAside();

  std::string settingsFile_;
  std::string computerElement_;
  pugi::xml_document document_;
  bool loaded_ = false;
  bool foreignFile_ = false;
  bool brokenFileInPlace_ = false;  // could not be moved aside yet: never overwrite it
  StoredEncoding encoding_;
  std::string notice_;
};

// A computer name made into a valid XML element name, the same for reading
// and writing: every character other than an ASCII letter, digit, "_", "-"
// or "." becomes "_", and a name that does not start with a letter or "_"
// gets a leading "_".
std::string computerElementNameFor(const std::string& computerName);
