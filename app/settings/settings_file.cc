#include "app/settings/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/settings/settings_xml.h"
#include "platform/ascii_case.h"
#include "platform/desktop.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace {

// The root element of the settings file.
constexpr char kRootElement[] = "Settings";

bool isNameStart(char c) { return isAsciiLetter(c) || c == '_'; }

bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A settings file holds a few kilobytes; anything past this is not one.
constexpr std::uintmax_t kLargestSettingsFile = std::uintmax_t{16} << 20;

// The whole file, or nothing with the reason. Only a regular file (a link
// to one included) of at most kLargestSettingsFile is read: a link to
// /dev/zero, a pipe, a device or a huge file would be read until memory runs
// out, or wait for ever.
std::optional<std::string> readWholeFile(const std::string& file, std::string* reason) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!ec && !std::filesystem::is_regular_file(status)) {
    *reason = user_texts::text(user_texts::Text::SettingsNotRegularFile);
    return std::nullopt;
  }
  const std::string tooLarge =
      user_texts::fill(user_texts::Text::SettingsTooLarge, {std::to_string(kLargestSettingsFile >> 20)});
  if (!ec && std::filesystem::file_size(file, ec) > kLargestSettingsFile && !ec) {
    *reason = tooLarge;
    return std::nullopt;
  }
  // Swapped for a pipe after the check, the file could still block the
  // open: then a cancel signal ends the program at once.
  platform::EndAtOnceOnCancel waitMayBlock;
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (!stream) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  size_t got;
  // Bounded even when the file grows while it is read.
  while (bytes.size() <= kLargestSettingsFile && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    bytes.append(buffer, got);
  }
  bool failed = std::ferror(stream);
  int error = errno;
  std::fclose(stream);
  if (failed) {
    *reason = std::strerror(error);
    return std::nullopt;
  }
  if (bytes.size() > kLargestSettingsFile) {
    *reason = tooLarge;
    return std::nullopt;
  }
  return bytes;
}

// Where the value of a setting sits in the document, or a null node.
pugi::xml_node elementOf(const pugi::xml_document& document, const SettingDefinition& setting,
                         const std::string& computerElement) {
  pugi::xml_node node = document.child(kRootElement);
  if (!setting.roaming) node = node.child(computerElement.c_str());
  return node.child(setting.key);
}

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
  std::string folder = platform::settingsFolder(file);
  return SettingsFile(folder.empty() ? std::string() : platform::joinPath(folder, file), platform::hostName());
}

std::string SettingsFile::fileName() { return app_info::name() + ".settings"; }

pugi::xml_document& SettingsFile::document() {
  if (!loaded_) load();
  return document_;
}

const std::string& SettingsFile::fileNotice() {
  if (!loaded_) load();
  return notice_;
}

void SettingsFile::load() {
  loaded_ = true;
  std::error_code ec;
  if (settingsFile_.empty() || !std::filesystem::exists(settingsFile_, ec)) {
    startFreshDocument();
    return;
  }
  std::string reason;
  std::optional<std::string> bytes = readWholeFile(settingsFile_, &reason);
  if (!bytes) {
    recoverFromBrokenFile(reason, false);
    return;
  }
  std::optional<DecodedFile> decoded = decodeStoredFile(*bytes);
  if (!decoded) {
    recoverFromBrokenFile(user_texts::text(user_texts::Text::SettingsBadEncoding), false);
    return;
  }
  ParsedSettings parsed = parseSettingsXml(decoded->text, document_);
  if (parsed.broken) {
    recoverFromBrokenFile(parsed.reason, parsed.cutShort);
    return;
  }
  // Well-formed, but somebody else's document: read defaults, and keep the
  // file out of harm's way when the time comes to save.
  pugi::xml_node root = document_.document_element();
  if (std::string(root.name()) != kRootElement) {
    foreignFile_ = true;
    startFreshDocument();
    return;
  }
  encoding_ = decoded->encoding;
}

void SettingsFile::recoverFromBrokenFile(const std::string& reason, bool cutShort) {
  // A value whose element was still open where the file broke off may be cut
  // short, and one nested too deeply cannot be a value: both are left out.
  std::vector<std::pair<SettingDefinition, std::string>> readable;
  for (const SettingDefinition& setting : kSettingDefinitions) {
    pugi::xml_node element = elementOf(document_, setting, computerElement_);
    if (!element || (cutShort && isOpenAtBreak(element))) continue;
    if (std::optional<std::string> text = innerTextOf(element)) readable.emplace_back(setting, *text);
  }
  startFreshDocument();
  for (const auto& [setting, text] : readable) setValue(setting, text);

  std::string aside = settingsFile_ + ".corrupt";
  if (moveBrokenFileAside()) {
    notice_ = user_texts::settingsFileMovedText(reason, aside);
  } else {
    notice_ = user_texts::settingsFileStuckText(reason, settingsFile_, aside, std::strerror(errno));
  }
}

bool SettingsFile::moveBrokenFileAside() {
  std::string aside = settingsFile_ + ".corrupt";
  // Replaces an older one on every system (std::rename does not on Windows);
  // the names are UTF-8 there too.
  auto pathOf = [](const std::string& name) { return std::filesystem::path(std::u8string(name.begin(), name.end())); };
  std::error_code ec;
  std::filesystem::rename(pathOf(settingsFile_), pathOf(aside), ec);
  brokenFileInPlace_ = static_cast<bool>(ec);
  return !brokenFileInPlace_;
}

void SettingsFile::startFreshDocument() {
  document_.reset();
  pugi::xml_node declaration = document_.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  document_.append_child(kRootElement);
}

std::string SettingsFile::getValue(const SettingDefinition& setting) {
  pugi::xml_node node = elementOf(document(), setting, computerElement_);
  std::optional<std::string> text = node ? innerTextOf(node) : std::nullopt;
  if (!text) return setting.defaultText ? setting.defaultText : "";
  return *text;
}

void SettingsFile::setValue(const SettingDefinition& setting, const std::string& text) {
  pugi::xml_node parent = document().child(kRootElement);
  if (!setting.roaming) {
    pugi::xml_node computer = parent.child(computerElement_.c_str());
    if (!computer) computer = appendIndentedChild(parent, computerElement_.c_str());
    parent = computer;
  }
  pugi::xml_node node = parent.child(setting.key);
  if (!node) node = appendIndentedChild(parent, setting.key);
  // What XML cannot hold would make the whole file unreadable.
  setTextContent(node, withoutNonXmlCharacters(text));
}

std::vector<std::string> SettingsFile::getValues(const std::vector<SettingDefinition>& settings) {
  std::vector<std::string> values;
  for (const SettingDefinition& setting : settings) values.push_back(getValue(setting));
  return values;
}

void SettingsFile::setValues(const std::vector<std::pair<SettingDefinition, std::string>>& values) {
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
  if (settingsFile_.empty()) return;  // no place for them
  pugi::xml_document& doc = document();
  pugi::xml_node declaration = doc.first_child();
  if (declaration.type() != pugi::node_declaration) {
    declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
  }
  // A file read as UTF-8 is written as UTF-8, so its declaration must say
  // so; one in another encoding keeps it and the declaration naming it.
  pugi::xml_attribute encoding = declaration.attribute("encoding");
  if (encoding_.converter.empty()) {
    if (!encoding) encoding = declaration.append_attribute("encoding");
    encoding = "utf-8";
  } else if (!encoding) {
    declaration.append_attribute("encoding") = encoding_.converter.c_str();
  }
  std::optional<std::string> bytes = encodeStoredFile(writeSettingsXml(doc), encoding_);
  if (!bytes) return;
  if (foreignFile_) {
    moveForeignFileAside();
    if (foreignFile_) return;  // could not move it: leave it alone rather than overwrite it
  }
  if (brokenFileInPlace_ && !moveBrokenFileAside()) return;
  replaceFileAtomically(settingsFile_, *bytes);
}
