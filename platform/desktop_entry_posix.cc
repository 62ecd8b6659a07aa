/*
 * Locates a desktop file by its id, reads the entry in its text and builds the argument list that
 * starts the program. The path from findDesktopFile is also needed later, as execArguments puts it
 * in place of %k. Backslashes are undone in two layers: parseDesktopEntry removes those of string
 * values, then execArguments those inside quotes. Arguments are built as separate strings, so
 * spaces in the file's path never split it. No state is kept between calls, and the environment is
 * read anew on each search.
 */
#include "platform/desktop_entry.h"

#include <cstdlib>
#include <sstream>

#include "platform/desktop.h"

namespace platform {
namespace {

std::string trim(const std::string& s) {
  auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// Undoes the escapes of a desktop entry's string values (\s \n \t \r \\).
std::string unescapeValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    char c = value[++i];
    switch (c) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      // Covers the doubled backslash, and for an unknown escape keeps the character without its
      // backslash.
      default: out += c; break;
    }
  }
  return out;
}

// Folders in order of precedence, the user's own first, so that its entries win over the system's.
// A variable that is set but empty counts as unset.
std::vector<std::string> dataFolders() {
  std::vector<std::string> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && *dataHome) {
    folders.push_back(dataHome);
  } else if (home && *home) {
    folders.push_back(std::string(home) + "/.local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  std::stringstream stream(dirs);
  for (std::string dir; std::getline(stream, dir, ':');) {
    // An empty part, as in "/a::/b", would otherwise turn into a search of /applications/ at the
    // root.
    if (!dir.empty()) folders.push_back(dir);
  }
  return folders;
}

}  // namespace

DesktopEntry parseDesktopEntry(const std::string& text) {
  DesktopEntry entry;
  bool inMainGroup = false;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Other groups, such as those of desktop actions, can have Exec and Name keys too; without
      // this flag they would overwrite the main ones.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    // Trimmed before unescaping, so a space written as \s at either end survives. Of repeated keys
    // the last wins, and a translated key such as Name[de] matches none of the names below.
    std::string value = unescapeValue(trim(line.substr(eq + 1)));
    if (key == "Exec") entry.exec = value;
    else if (key == "Icon") entry.icon = value;
    else if (key == "Name") entry.name = value;
    else if (key == "Terminal") entry.terminal = value == "true";
    else if (key == "Hidden") entry.hidden = value == "true";
  }
  return entry;
}

std::optional<std::vector<std::string>> execArguments(const DesktopEntry& entry,
                                                     const std::string& entryPath,
                                                     const std::string& file) {
  // Split into words first: quoted words keep their spaces, and inside
  // quotes a backslash escapes the next character.
  struct Word {
    std::string text;
    // One quoted piece marks the whole word, which then keeps its field codes as literal text.
    bool quoted = false;
  };
  std::vector<Word> words;
  const std::string& exec = entry.exec;
  for (size_t i = 0; i < exec.size();) {
    if (exec[i] == ' ' || exec[i] == '\t') {
      ++i;
      continue;
    }
    Word word;
    // Only a blank outside quotes ends a word, so adjoining pieces join: a"b c"d becomes the
    // single word "ab cd".
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
      if (exec[i] == '"') {
        word.quoted = true;
        ++i;
        bool closed = false;
        while (i < exec.size()) {
          if (exec[i] == '\\' && i + 1 < exec.size()) {
            word.text += exec[i + 1];
            i += 2;
          } else if (exec[i] == '"') {
            closed = true;
            ++i;
            break;
          } else {
            word.text += exec[i++];
          }
        }
        if (!closed) return std::nullopt;
      } else {
        word.text += exec[i++];
      }
    }
    words.push_back(word);
  }

  std::vector<std::string> args;
  bool fileGiven = false;
  for (const Word& word : words) {
    // Taken even when empty, so "" in the Exec line stays an empty argument.
    if (word.quoted) {  // field codes are not expanded inside quotes
      args.push_back(word.text);
      continue;
    }
    const std::string& w = word.text;
    if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
      args.push_back(file);
      fileGiven = true;
      continue;
    }
    if (w == "%i") {
      if (!entry.icon.empty()) {
        args.push_back("--icon");
        args.push_back(entry.icon);
      }
      continue;
    }
    std::string expanded;
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i] != '%' || i + 1 == w.size()) {
        expanded += w[i];
        continue;
      }
      // The code character is consumed with its percent sign, so "%%f" gives the literal "%f",
      // while "--open=%f" with /tmp/a.txt gives "--open=/tmp/a.txt".
      char code = w[++i];
      if (code == '%') expanded += '%';
      else if (code == 'c') expanded += entry.name;
      else if (code == 'k') expanded += entryPath;
      else if (code == 'f' || code == 'u') {
        expanded += file;
        fileGiven = true;
      }
      // Deprecated and list codes inside a word are dropped.
    }
    // A word that held only a dropped code, such as "%d", leaves no argument rather than an empty
    // one.
    if (!expanded.empty()) args.push_back(expanded);
  }
  // Checked before the file is appended; otherwise an empty Exec line would yield the file itself
  // as the program to run.
  if (args.empty()) return std::nullopt;
  if (!fileGiven) args.push_back(file);
  return args;
}

std::optional<std::string> findDesktopFile(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
  // Each folder is tried with the plain id and all its splits before the next one, so a subfolder
  // match in an earlier folder beats an exact name in a later one.
  for (const std::string& folder : dataFolders()) {
    std::string base = folder + "/applications/";
    if (isExistingFile(base + id)) return base + id;
    // "a-b-c.desktop" may live in a/b-c.desktop or a/b/c.desktop.
    std::string rest = id;
    std::string sub;
    // Each pass turns the first remaining dash into a slash, so the loop ends when rest has none
    // left.
    for (auto dash = rest.find('-'); dash != std::string::npos; dash = rest.find('-')) {
      sub += rest.substr(0, dash) + "/";
      rest = rest.substr(dash + 1);
      if (isExistingFile(base + sub + rest)) return base + sub + rest;
    }
  }
  return std::nullopt;
}

}  // namespace platform
