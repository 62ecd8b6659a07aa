#include "app/settings/portable_settings_provider.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "page/app_info.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/output_file.h"
#include "platform/process.h"

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The concatenated text of everything inside the element.
std::string InnerText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      text += InnerText(child);
    }
  }
  return text;
}

void SetInnerText(pugi::xml_node node, const std::string& text) {
  while (node.first_child()) node.remove_child(node.first_child());
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// Replaces the file in one step: a crash midway leaves the old file or the
// new one, never half of either. The new file keeps the old one's access
// rights, and a settings file that is a link to another place is written at
// that place. The settings folder is made on the first save.
bool ReplaceFileAtomically(const std::string& file, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  platform::OutputFile output;
  return output.Open(file) && output.Write(bytes) && output.CommitDurably();
}

}  // namespace

std::string ComputerElementNameFor(const std::string& computerName) {
  std::string name;
  for (char c : computerName) name += IsNameChar(c) ? c : '_';
  if (name.empty() || !IsNameStart(name[0])) name.insert(name.begin(), '_');
  return name;
}

PortableSettingsProvider::PortableSettingsProvider(std::string settingsFile,
                                                   const std::string& computerName)
    : settingsFile_(std::move(settingsFile)),
      computerElement_(ComputerElementNameFor(computerName)) {}

PortableSettingsProvider PortableSettingsProvider::ForThisComputer() {
  std::string file = GetAppSettingsFilename();
  return PortableSettingsProvider(platform::JoinPath(platform::SettingsFolder(file), file), platform::HostName());
}

std::string PortableSettingsProvider::ApplicationName() {
  std::string product = app_info::Name();
  if (product.find_first_not_of(" \t") != std::string::npos) return product;
  return std::filesystem::path(platform::ExecutablePath()).stem().string();
}

std::string PortableSettingsProvider::GetAppSettingsPath() const {
  return std::filesystem::path(settingsFile_).parent_path().string();
}

std::string PortableSettingsProvider::GetAppSettingsFilename() {
  return ApplicationName() + ".settings";
}

pugi::xml_document& PortableSettingsProvider::SettingsXML() {
  if (!loaded_) Load();
  return _settingsXML;
}

void PortableSettingsProvider::Load() {
  loaded_ = true;
  // A value of blanks alone is still the value; the blanks that only indent
  // the elements have siblings and are dropped.
  pugi::xml_parse_result result = _settingsXML.load_file(
      settingsFile_.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
  if (!result) {
    StartFreshDocument();
    return;
  }
  // Well-formed, but somebody else's document: read defaults, and keep the
  // file out of harm's way when the time comes to save.
  pugi::xml_node root = _settingsXML.document_element();
  if (std::string(root.name()) != SETTINGSROOT) {
    foreignFile_ = true;
    StartFreshDocument();
  }
}

void PortableSettingsProvider::StartFreshDocument() {
  _settingsXML.reset();
  pugi::xml_node declaration = _settingsXML.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  _settingsXML.append_child(SETTINGSROOT);
}

std::string PortableSettingsProvider::GetValue(const SettingDefinition& setting) {
  pugi::xml_node node = SettingsXML().child(SETTINGSROOT);
  if (!setting.roaming) node = node.child(computerElement_.c_str());
  node = node.child(setting.key);
  if (!node) return setting.defaultText ? setting.defaultText : "";
  return InnerText(node);
}

void PortableSettingsProvider::SetValue(const SettingDefinition& setting, const std::string& text) {
  pugi::xml_node parent = SettingsXML().child(SETTINGSROOT);
  if (!setting.roaming) {
    pugi::xml_node computer = parent.child(computerElement_.c_str());
    if (!computer) computer = parent.append_child(computerElement_.c_str());
    parent = computer;
  }
  pugi::xml_node node = parent.child(setting.key);
  if (!node) node = parent.append_child(setting.key);
  SetInnerText(node, text);
}

std::vector<std::string> PortableSettingsProvider::GetPropertyValues(
    const std::vector<SettingDefinition>& settings) {
  std::vector<std::string> values;
  for (const SettingDefinition& setting : settings) values.push_back(GetValue(setting));
  return values;
}

void PortableSettingsProvider::SetPropertyValues(
    const std::vector<std::pair<SettingDefinition, std::string>>& values) {
  for (const auto& [setting, text] : values) SetValue(setting, text);
  WriteFile();
}

void PortableSettingsProvider::MoveForeignFileAside() {
  std::string aside = settingsFile_ + ".foreign";
  for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) {
    aside = settingsFile_ + ".foreign" + std::to_string(n);
  }
  if (std::rename(settingsFile_.c_str(), aside.c_str()) == 0) foreignFile_ = false;
}

void PortableSettingsProvider::WriteFile() {
  pugi::xml_document& document = SettingsXML();
  // The file is always written as UTF-8, so the declaration must say so.
  pugi::xml_node declaration = document.first_child();
  if (declaration.type() != pugi::node_declaration) {
    declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
  }
  pugi::xml_attribute encoding = declaration.attribute("encoding");
  if (!encoding) encoding = declaration.append_attribute("encoding");
  encoding = "utf-8";

  StringWriter writer;
  document.save(writer, "  ",
                pugi::format_indent | pugi::format_write_bom | pugi::format_no_empty_element_tags,
                pugi::encoding_utf8);
  if (foreignFile_) {
    MoveForeignFileAside();
    if (foreignFile_) return;  // could not move it: leave it alone rather than overwrite it
  }
  ReplaceFileAtomically(settingsFile_, writer.text);
}
