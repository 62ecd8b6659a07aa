// The settings file, read and written through a real file. Any bytes must
// read without fault (a broken file is moved aside); values written then
// read back exactly as set (less what XML cannot hold), with nothing to tell
// the user; and a second save writes the same bytes as the first, so unknown
// content settles after one pass.
// Input: the file's bytes, then optionally a NUL byte and the values, NUL
// separated (text settings in turn; the rest shape the flags and numbers).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings_file.h"
#include "app/settings/settings_xml.h"

namespace {

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& workFile() {
  static const std::string file = [] {
    char folder[] = "/tmp/lumenfold-settings-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    return std::string(folder) + "/Lumenfold.settings";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\0');
  std::string_view fileBytes = input.substr(0, cut);
  std::vector<std::string> texts;
  if (cut != std::string_view::npos) {
    std::string_view rest = input.substr(cut + 1);
    for (std::size_t start = 0; start <= rest.size();) {
      std::size_t end = rest.find('\0', start);
      if (end == std::string_view::npos) end = rest.size();
      texts.emplace_back(rest.substr(start, end - start));
      start = end + 1;
    }
  }

  const std::string& file = workFile();
  std::remove((file + ".corrupt").c_str());
  std::remove((file + ".foreign").c_str());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(fileBytes.data(), static_cast<std::streamsize>(fileBytes.size()));
  }
  std::vector<SettingDefinition> all(kSettingDefinitions.begin(), kSettingDefinitions.end());
  std::vector<std::pair<SettingDefinition, std::string>> values;
  std::size_t next = 0;
  for (const SettingDefinition& setting : all) {
    std::string text = next < texts.size() ? texts[next++] : std::string();
    if (setting.type == SettingType::Bool) text = text.size() % 2 ? "True" : "False";
    if (setting.type == SettingType::Int) text = std::to_string(static_cast<int>(text.size()) - 1);
    values.emplace_back(setting, text);
  }

  SettingsFile first(file, "alpha");
  (void)first.getValues(all);
  (void)first.fileNotice();
  first.setValues(values);
  std::string written = readAll(file);

  SettingsFile second(file, "alpha");
  if (!second.fileNotice().empty()) std::abort();
  std::vector<std::string> readBack = second.getValues(all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (readBack[i] != withoutNonXmlCharacters(values[i].second)) {
      std::fprintf(stderr, "%s read back as \"%s\"\n", all[i].key, readBack[i].c_str());
      std::abort();
    }
  }
  second.setValues(values);
  if (readAll(file) != written) std::abort();
  return 0;
}
