#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line in both of its grammars: the program's own ("-path:X",
// "--outfile=Y", "/silent") and the habits of POSIX tools ("-o FILE",
// "--output=FILE", a folder as a bare word, "--" to end the options). Every
// option comes out in the program's own grammar, its value attached where
// the word after it was its value, so that one parser reads them all.
struct ProgramWords {
  std::vector<std::string> tokens;    // the program path, then the options
  std::vector<std::string> operands;  // words that are neither options nor values: folders
};

// Throws std::invalid_argument when a POSIX option that needs a value ends
// the line. folderExists answers for words that could be folders: a word
// that names an existing folder is never an option.
ProgramWords readProgramWords(const std::vector<std::string>& tokens,
                              const std::function<bool(const std::string&)>& folderExists);

// The options the program reads, by their names in its own grammar.
bool isKnownOption(std::string_view name);

// The option name of a word written as an option ("-name", "--name" or
// "/name", up to the first ":" or "="), or nothing for a bare word.
std::optional<std::string> optionName(const std::string& token);
