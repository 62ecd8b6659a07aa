#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Options of one command line: names map to the values given for them, in
// order. The parser knows no option names; names compare exactly
// (case-sensitive). Errors are std::invalid_argument with English messages.
class CommandLineArguments {
 public:
  // Cuts a whole command line at spaces outside double quotes (a tab does
  // not cut), drops empty pieces and removes matching quotes from each.
  static std::vector<std::string> splitCommandLine(std::string_view commandLine);
  // Removes double quotes in pairs, outermost first, until at most one is left.
  static std::string removeMatchingQuotes(std::string_view text);

  // Parses the tokens in order: "-name", "--name" or "/name" starts an
  // option; a value follows after ":" or "=", or comes as the next token
  // that holds neither and starts with neither "-" nor "/". Throws when a
  // flag repeats a name already present. Values lose their matching quotes
  // unless keepQuotes is set (the shell has already removed its own).
  explicit CommandLineArguments(const std::vector<std::string>& tokens, bool keepQuotes = false);
  CommandLineArguments() = default;

  bool exists(const std::string& name) const;
  // The first value equals "true" in any letter case (after assertSingle).
  bool isTrue(const std::string& name) const;
  // The single value; none when absent or when it reads true (after assertSingle).
  std::optional<std::string> single(const std::string& name) const;
  // Every value given for the name, in order; none when absent.
  std::vector<std::string> all(const std::string& name) const;
  // Throws when the name holds more than one value.
  void assertSingle(const std::string& name) const;

  void add(const std::string& name, const std::string& value);
  // Throws when the name is already present.
  void addSingle(const std::string& name, const std::string& value);

  // Records the waiting option, if any, as a flag ("true").
  void addWaitingArgumentAsFlag();
  // Gives the token as value to the waiting option; ignored when none waits.
  void addValueToWaitingArgument(const std::string& value);

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::optional<std::string> waitingName_;
  bool keepQuotes_ = false;
};
