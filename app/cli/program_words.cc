#include "app/cli/program_words.h"

#include <stdexcept>

#include "app/common/user_texts.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

enum class ValueUse : std::uint8_t { None, Optional, Required };

struct KnownOption {
  std::string_view name;
  ValueUse value;
};

// One option a line, each easy to find.
// clang-format off
constexpr KnownOption kKnownOptions[] = {
    {"path", ValueUse::Required},
    {"outfile", ValueUse::Required},
    {"title", ValueUse::Required},
    {"lang", ValueUse::Required},  // the page's language
    {"exclude", ValueUse::Required},
    {"exclude-from", ValueUse::Required},
    {"threads", ValueUse::Required},
    {"split", ValueUse::Required},  // pages per subtree
    {"ncdu", ValueUse::Required},
    {"from", ValueUse::Required},
    {"compare", ValueUse::Required},
    {"link", ValueUse::Optional},
    {"hidden", ValueUse::None},
    {"system", ValueUse::None},
    {"silent", ValueUse::None},
    {"follow", ValueUse::None},
    {"xdev", ValueUse::None},
    {"quiet", ValueUse::None},
    {"verbose", ValueUse::None},
};
// clang-format on

ValueUse valueUseOf(const std::string& name) {
  for (const KnownOption& option : kKnownOptions) {
    if (option.name == name) return option.value;
  }
  return ValueUse::None;
}

// The POSIX spellings that the program's own grammar does not already read
// ("--hidden" is "-hidden" there): each takes the next word as its value
// whatever it is, as getopt does, unless a long one has it after "=".
struct PosixForm {
  std::string_view word;
  std::string_view name;
  bool needsValue;
};

constexpr PosixForm kPosixForms[] = {
    {"-o", "outfile", true},  {"--output", "outfile", true}, {"-X", "exclude-from", true},
    {"-t", "threads", true},  {"-x", "xdev", false},         {"--one-file-system", "xdev", false},
    {"-L", "follow", false},  {"-H", "hidden", false},       {"-q", "quiet", false},
    {"-v", "verbose", false},
};

const PosixForm* posixFormOf(const std::string& token, std::optional<std::string>* attached) {
  for (const PosixForm& form : kPosixForms) {
    if (token == form.word) return &form;
    if (form.word.starts_with("--") && token.starts_with(form.word) && token.size() > form.word.size() &&
        token[form.word.size()] == '=') {
      *attached = token.substr(form.word.size() + 1);
      return &form;
    }
  }
  return nullptr;
}

enum class WordKind : std::uint8_t {
  Option,   // an option of the program's own grammar
  Folder,   // a path where an option could stand, or an existing folder
  Plain,    // a bare word without ":" or "="
  Grammar,  // a bare word with ":" or "=", an option to the grammar ("a=b")
};

bool hasAttachedValue(const std::string& token) { return token.find_first_of(":=", 1) != std::string::npos; }

WordKind kindOf(const std::string& token, const std::function<bool(const std::string&)>& folderExists) {
  if (std::optional<std::string> name = optionName(token)) {
    const bool known = isKnownOption(*name);
    if (token.starts_with('/') && platform::slashWordsArePaths()) {
      // "/etc" is a folder; "/silent" stays an option while no folder has its name.
      return known && !folderExists(token) ? WordKind::Option : WordKind::Folder;
    }
    return !known && folderExists(token) ? WordKind::Folder : WordKind::Option;
  }
  if (token.find_first_of(":=") != std::string::npos) {
    return folderExists(token) ? WordKind::Folder : WordKind::Grammar;
  }
  return WordKind::Plain;
}

}  // namespace

bool isKnownOption(std::string_view name) {
  for (const KnownOption& option : kKnownOptions) {
    if (option.name == name) return true;
  }
  return false;
}

std::optional<std::string> optionName(const std::string& token) {
  std::size_t start = token.starts_with("--") ? 2 : token.starts_with('-') || token.starts_with('/') ? 1 : 0;
  if (start == 0) return std::nullopt;
  return token.substr(start, token.find_first_of(":=", start) - start);
}

ProgramWords readProgramWords(const std::vector<std::string>& tokens,
                              const std::function<bool(const std::string&)>& folderExists) {
  ProgramWords words;
  if (tokens.empty()) return words;
  words.tokens.push_back(tokens.front());
  bool optionsEnded = false;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const bool hasNext = i + 1 < tokens.size();
    if (optionsEnded) {
      words.operands.push_back(token);
      continue;
    }
    if (token == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> attached;
    if (const PosixForm* form = posixFormOf(token, &attached)) {
      std::string option(1, '-');  // appended: "-" + name draws a false overlap warning
      option += form->name;
      if (form->needsValue && !attached) {
        if (!hasNext) throw std::invalid_argument(user_texts::fill(user_texts::Text::OptionNeedsNextWord, {token}));
        attached = tokens[++i];
      }
      // A page named without a folder, as POSIX tools take it: in the current folder.
      if (form->name == "outfile" && !attached->empty() && platform::folderPart(*attached).empty() &&
          platform::rootPart(*attached).empty()) {
        *attached = std::string(".") + platform::kPathSeparator + *attached;
      }
      words.tokens.push_back(attached ? option + ":" + *attached : option);
      continue;
    }
    switch (kindOf(token, folderExists)) {
      case WordKind::Folder:
      case WordKind::Plain: words.operands.push_back(token); break;
      case WordKind::Grammar: words.tokens.push_back(token); break;
      case WordKind::Option: {
        if (hasAttachedValue(token) || !hasNext) {
          words.tokens.push_back(token);
          break;
        }
        // The word after a bare option: its value where the grammar gives
        // it one, and also a path there that could not stand on its own
        // ("-path /srv"). A folder after an option without a value is the
        // root ("-hidden photos").
        const std::string& next = tokens[i + 1];
        const WordKind nextKind = kindOf(next, folderExists);
        const ValueUse use = valueUseOf(*optionName(token));
        bool isValue = false;
        if (nextKind == WordKind::Plain) {
          isValue = use != ValueUse::None || !folderExists(next);
        } else if (use != ValueUse::None) {
          // "-" names the standard stream.
          isValue =
              next == "-" || (nextKind == WordKind::Folder && next.starts_with('/') && platform::slashWordsArePaths());
        }
        if (isValue) {
          words.tokens.push_back(token + ":" + next);
          ++i;
        } else {
          words.tokens.push_back(token);
        }
        break;
      }
    }
  }
  return words;
}
