#include "app/settings/settings_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/common/app_info.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/output_file.h"
#include "platform/process.h"

namespace {

// The root element of the settings file.
constexpr char kRootElement[] = "Settings";

bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The concatenated text of everything inside the element.
std::string innerText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      text += innerText(child);
    }
  }
  return text;
}

void setInnerText(pugi::xml_node node, const std::string& text) {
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
bool replaceFileAtomically(const std::string& file, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  platform::OutputFile output;
  return output.open(file) && output.write(bytes) && output.commitDurably();
}

}  // namespace

std::string computerElementNameFor(const std::string& computerName) {
  std::string name;
  for (char c : computerName) name += isNameChar(c) ? c : '_';
  if (name.empty() || !isNameStart(name[0])) name.insert(name.begin(), '_');
  return name;
}

SettingsFile::SettingsFile(std::string settingsFile,
                                                   const std::string& computerName)
    : settingsFile_(std::move(settingsFile)),
      computerElement_(computerElementNameFor(computerName)) {}

SettingsFile SettingsFile::forThisComputer() {
  std::string file = fileName();
  return SettingsFile(platform::joinPath(platform::settingsFolder(file), file), platform::hostName());
}

std::string SettingsFile::fileName() { return app_info::name() + ".settings"; }

pugi::xml_document& SettingsFile::document() {
  if (!loaded_) load();
  return document_;
}

void SettingsFile::load() {
  loaded_ = true;
  // A value of blanks alone is still the value; the blanks that only indent
  // the elements have siblings and are dropped.
  pugi::xml_parse_result result = document_.load_file(
      settingsFile_.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
  if (!result) {
    startFreshDocument();
    return;
  }
  // Well-formed, but somebody else's document: read defaults, and keep the
  // file out of harm's way when the time comes to save.
  pugi::xml_node root = document_.document_element();
  if (std::string(root.name()) != kRootElement) {
    foreignFile_ = true;
    startFreshDocument();
  }
}

void SettingsFile::startFreshDocument() {
  document_.reset();
  pugi::xml_node declaration = document_.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  document_.append_child(kRootElement);
}

std::string SettingsFile::getValue(const SettingDefinition& setting) {
  pugi::xml_node node = document().child(kRootElement);
  if (!setting.roaming) node = node.child(computerElement_.c_str());
  node = node.child(setting.key);
  if (!node) return setting.defaultText ? setting.defaultText : "";
  return innerText(node);
}

void SettingsFile::setValue(const SettingDefinition& setting, const std::string& text) {
  pugi::xml_node parent = document().child(kRootElement);
  if (!setting.roaming) {
    pugi::xml_node computer = parent.child(computerElement_.c_str());
    if (!computer) computer = parent.append_child(computerElement_.c_str());
    parent = computer;
  }
  pugi::xml_node node = parent.child(setting.key);
  if (!node) node = parent.append_child(setting.key);
  setInnerText(node, text);
}

std::vector<std::string> SettingsFile::getPropertyValues(
    const std::vector<SettingDefinition>& settings) {
  std::vector<std::string> values;
  for (const SettingDefinition& setting : settings) values.push_back(getValue(setting));
  return values;
}

void SettingsFile::setPropertyValues(
    const std::vector<std::pair<SettingDefinition, std::string>>& values) {
  for (const auto& [setting, text] : values) setValue(setting, text);
  writeFile();
}

void SettingsFile::moveForeignFileAside() {
  std::string aside = settingsFile_ + ".foreign";
  for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) {
    aside = settingsFile_ + ".foreign" + std::to_string(n);
  }
  if (std::rename(settingsFile_.c_str(), aside.c_str()) == 0) foreignFile_ = false;
}

void SettingsFile::writeFile() {
  pugi::xml_document& doc = document();
  // The file is always written as UTF-8, so the declaration must say so.
  pugi::xml_node declaration = doc.first_child();
  if (declaration.type() != pugi::node_declaration) {
    declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
  }
  pugi::xml_attribute encoding = declaration.attribute("encoding");
  if (!encoding) encoding = declaration.append_attribute("encoding");
  encoding = "utf-8";

  StringWriter writer;
  doc.save(writer, "  ",
                pugi::format_indent | pugi::format_write_bom | pugi::format_no_empty_element_tags,
                pugi::encoding_utf8);
  if (foreignFile_) {
    moveForeignFileAside();
    if (foreignFile_) return;  // could not move it: leave it alone rather than overwrite it
  }
  replaceFileAtomically(settingsFile_, writer.text);
}
