#include "job/subtree_page_names.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/ascii_case.h"
#include "platform/case_folding.h"
#include "platform/paths.h"
#include "platform/utf8_text.h"

namespace {

// Room enough to tell folders apart, well below every system's name limit
// (255 bytes, or UTF-16 units) with the tag and ".html" added.
constexpr std::size_t kMostNameBytes = 100;

bool keptAsItIs(char32_t c) {
  if (c >= 0x80) {
    // Controls, invisible marks and text-direction changes would make a
    // name that reads as another.
    const bool invisible = (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || c == 0x00AD;
    return c >= 0xA0 && c != utf8::kReplacement && !invisible;
  }
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == ',' || c == '(' || c == ')' || c == '+';
}

struct SafeName {
  std::string text;
  bool changed = false;
};

SafeName safeName(std::string_view name) {
  SafeName safe;
  std::size_t pos = 0;
  while (pos < name.size()) {
    const std::size_t start = pos;
    const char32_t c = utf8::next(name, pos);
    if (safe.text.size() + (pos - start) > kMostNameBytes) {
      safe.changed = true;
      break;
    }
    // A name that begins with "." is hidden; Windows drops a trailing "." or space.
    const bool edge = (start == 0 || pos == name.size()) && (c == '.' || c == ' ');
    if (keptAsItIs(c) && !edge) {
      safe.text.append(name.substr(start, pos - start));
    } else {
      safe.text += '_';
      safe.changed = true;
    }
  }
  if (safe.text.empty()) {
    safe.text.push_back('_');
    safe.changed = true;
  }
  return safe;
}

// A name Windows keeps for a device, whatever follows its first ".".
bool isWindowsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (equalsIgnoringAsciiCase(base, device)) return true;
  }
  for (std::string_view device : {"COM", "LPT"}) {
    if (base.size() < 4 || !equalsIgnoringAsciiCase(base.substr(0, 3), device)) continue;
    std::string_view number = base.substr(3);
    if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
    // Superscript one, two and three count too.
    if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return true;
  }
  return false;
}

// The name as a file system that ignores letter case sees it, in every
// script (Windows and macOS do): "É" and "é" name one file there.
std::string folded(std::string_view name) {
  std::string out;
  std::size_t pos = 0;
  while (pos < name.size()) utf8::append(out, platform::foldCase(utf8::next(name, pos)));
  return out;
}

// FNV-1a over the name's bytes: the same name gives the same tag everywhere.
std::string tagOf(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char byte : name) {
    hash ^= byte;
    hash *= 16777619u;
  }
  char text[10];
  std::snprintf(text, sizeof text, "-%08x", hash);
  return text;
}

}  // namespace

std::string subtreePageFolder(const std::string& outputFile) {
  std::string name = platform::lastComponent(outputFile);
  for (std::string_view ending : {".html", ".htm"}) {
    if (name.size() > ending.size() && endsWithIgnoringAsciiCase(name, ending)) {
      name.resize(name.size() - ending.size());
      break;
    }
  }
  name += ".d";
  const std::string folder = platform::folderPart(outputFile);
  return folder.empty() ? name : platform::joinPath(folder, name);
}

std::vector<std::string> subtreePageFileNames(const std::vector<std::string>& folderNames) {
  std::vector<SafeName> safe;
  // A changed name always gets its tag, so it cannot meet a name kept as it
  // is; two kept names alike but for letter case get tags both.
  std::map<std::string, int> keptUses;
  for (const std::string& name : folderNames) {
    safe.push_back(safeName(name));
    if (isWindowsDeviceName(safe.back().text)) safe.back().changed = true;
    if (!safe.back().changed) ++keptUses[folded(safe.back().text)];
  }
  std::vector<std::string> fileNames;
  std::map<std::string, int> taken;
  for (std::size_t i = 0; i < safe.size(); ++i) {
    std::string stem = safe[i].text;
    if (safe[i].changed || keptUses[folded(stem)] > 1) stem += tagOf(folderNames[i]);
    // Two tags alike are all but impossible; should it happen, a number tells them apart.
    if (int seen = taken[folded(stem)]++; seen > 0) {
      stem += '-';
      stem += std::to_string(seen + 1);
    }
    fileNames.push_back(stem + ".html");
  }
  return fileNames;
}

std::string relativeLink(const std::vector<std::string_view>& parts) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string link;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) link += '/';
    for (unsigned char c : parts[i]) {
      const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '.' || c == '_' || c == '~';
      if (unreserved) {
        link += static_cast<char>(c);
      } else {
        link += '%';
        link += kHex[c >> 4];
        link += kHex[c & 15];
      }
    }
  }
  return link;
}
