/*
 * Turns the tokens of a command line into a map from option names to their values and answers
 * questions about it. The constructor cuts each token with splitToken and goes by the number of
 * pieces. A name without a value stays in waitingName_ until the next token shows whether it gets
 * a value or becomes a flag. One name at most waits at a time, so a new option and the end of the
 * tokens settle the one before.
 */
#include "app/cli/command_line_arguments.h"

#include <stdexcept>

#include "platform/ascii_case.h"

namespace {

// The separators of one token: "--", "-" or "/" at its very start, and any
// "=" or ":". Gives the pieces between the first and at most one further
// separator; the last piece is the rest of the token, uncut.
std::vector<std::string> splitToken(const std::string& token) {
  std::vector<std::string> pieces;
  std::size_t start = 0;  // start of the current piece
  std::size_t pos = 0;
  while (pieces.size() < 2 && pos <= token.size()) {
    std::size_t matchLength = 0;
    std::size_t matchAt = pos;
    if (pos == 0 && token.starts_with("--")) {
      matchLength = 2;
    } else if (pos == 0 && (token.starts_with("-") || token.starts_with("/"))) {
      matchLength = 1;
    } else {
      // "-path:C:\x" gives "", "path" and "C:\x": the loop stops after two cut pieces, so later
      // separators stay in the value.
      matchAt = token.find_first_of("=:", pos);
      if (matchAt == std::string::npos) break;
      matchLength = 1;
    }
    pieces.push_back(token.substr(start, matchAt - start));
    start = pos = matchAt + matchLength;
  }
  pieces.push_back(token.substr(start));
  return pieces;
}


}  // namespace

std::vector<std::string> CommandLineArguments::splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> tokens;
  std::string piece;
  bool inQuotes = false;
  auto cut = [&] {
    // Neighbouring spaces leave an empty piece, which is dropped; a quoted empty text still holds
    // its quotes here and becomes an empty token.
    if (!piece.empty()) tokens.push_back(removeMatchingQuotes(piece));
    piece.clear();
  };
  for (char c : commandLine) {
    // An unclosed quote keeps the rest of the line, spaces included, in one token.
    if (c == '"') inQuotes = !inQuotes;
    if (c == ' ' && !inQuotes) {
      cut();
    } else {
      piece += c;
    }
  }
  cut();
  return tokens;
}

std::string CommandLineArguments::removeMatchingQuotes(std::string_view text) {
  std::string s(text);
  for (;;) {
    std::size_t first = s.find('"');
    std::size_t last = s.rfind('"');
    if (first == std::string::npos || first == last) return s;
    // The last quote goes first, as erasing the first would shift the position of the last.
    s.erase(last, 1);
    s.erase(first, 1);
  }
}

CommandLineArguments::CommandLineArguments(const std::vector<std::string>& tokens, bool keepQuotes)
    : keepQuotes_(keepQuotes) {
  for (const std::string& token : tokens) {
    std::vector<std::string> pieces = splitToken(token);
    if (pieces.size() == 1) {
      addValueToWaitingArgument(token);
    } else if (pieces.size() == 2) {
      addWaitingArgumentAsFlag();
      waitingName_ = pieces[1];
    } else {
      addWaitingArgumentAsFlag();
      add(pieces[1], keepQuotes_ ? pieces[2] : removeMatchingQuotes(pieces[2]));
    }
  }
  // The last option may still be waiting when the tokens end.
  addWaitingArgumentAsFlag();
}

bool CommandLineArguments::exists(const std::string& name) const { return values_.contains(name); }

bool CommandLineArguments::isTrue(const std::string& name) const {
  assertSingle(name);
  auto it = values_.find(name);
  // front() needs no check, as a name enters the map only together with a value.
  return it != values_.end() && equalsIgnoringAsciiCase(it->second.front(), "true");
}

std::optional<std::string> CommandLineArguments::single(const std::string& name) const {
  assertSingle(name);
  auto it = values_.find(name);
  if (it == values_.end() || isTrue(name)) return std::nullopt;
  return it->second.front();
}

std::vector<std::string> CommandLineArguments::all(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

void CommandLineArguments::assertSingle(const std::string& name) const {
  auto it = values_.find(name);
  if (it != values_.end() && it->second.size() > 1) {
    throw std::invalid_argument(name + " has been specified more than once, expecting single value");
  }
}

void CommandLineArguments::add(const std::string& name, const std::string& value) {
  values_[name].push_back(value);
}

void CommandLineArguments::addSingle(const std::string& name, const std::string& value) {
  if (exists(name)) throw std::invalid_argument("Argument " + name + " has already been defined");
  values_[name].push_back(value);
}

void CommandLineArguments::addWaitingArgumentAsFlag() {
  if (!waitingName_) return;
  std::string name = std::move(*waitingName_);
  // Reset before addSingle, which throws on a repeated name, so that the name does not stay
  // waiting.
  waitingName_.reset();
  addSingle(name, "true");
}

void CommandLineArguments::addValueToWaitingArgument(const std::string& value) {
  if (!waitingName_) return;
  add(*waitingName_, keepQuotes_ ? value : removeMatchingQuotes(value));
  waitingName_.reset();
}
