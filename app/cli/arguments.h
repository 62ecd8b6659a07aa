#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CommandLine::Utility {

// Options of one command line: names map to the values given for them, in
// order. The parser knows no option names; names compare exactly
// (case-sensitive). Errors are std::invalid_argument with English messages.
class Arguments {
 public:
  // Cuts a whole command line at spaces outside double quotes (a tab does
  // not cut), drops empty pieces and removes matching quotes from each.
  static std::vector<std::string> SplitCommandLine(std::string_view commandLine);
  // Removes double quotes in pairs, outermost first, until at most one is left.
  static std::string RemoveMatchingQuotes(std::string_view text);

  // Parses the tokens in order: "-name", "--name" or "/name" starts an
  // option; a value follows after ":" or "=", or comes as the next token
  // that holds neither and starts with neither "-" nor "/". Throws when a
  // flag repeats a name already present. Values lose their matching quotes
  // unless keepQuotes is set (the shell has already removed its own).
  explicit Arguments(const std::vector<std::string>& tokens, bool keepQuotes = false);
  Arguments() = default;

  bool Exists(const std::string& name) const;
  // The first value equals "true" in any letter case (after AssertSingle).
  bool IsTrue(const std::string& name) const;
  // The single value; none when absent or when it reads true (after AssertSingle).
  std::optional<std::string> Single(const std::string& name) const;
  // Throws when the name holds more than one value.
  void AssertSingle(const std::string& name) const;
  // The values of the name, or nullptr when absent.
  const std::vector<std::string>* operator[](const std::string& name) const;
  std::size_t Count() const { return _parameters.size(); }

  void Add(const std::string& name, const std::string& value);
  // Throws when the name is already present.
  void AddSingle(const std::string& name, const std::string& value);
  void AddListValues(const std::string& name, const std::vector<std::string>& values);
  void Remove(const std::string& name);

  // Records the waiting option, if any, as a flag ("true").
  void AddWaitingArgumentAsFlag();
  // Gives the token as value to the waiting option; ignored when none waits.
  void AddValueToWaitingArgument(const std::string& value);

 private:
  std::map<std::string, std::vector<std::string>> _parameters;
  std::optional<std::string> _waitingParameter;
  bool _keepQuotes = false;
};

}  // namespace CommandLine::Utility
