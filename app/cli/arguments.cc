/*
 * Turns the tokens of a command line into a map from option names to their values. Each token is
 * cut at its separators, and the number of pieces, one to three, decides whether it is a bare
 * value, a name that waits for a value, or a name with its value attached. The waiting name is the
 * only parsing state carried from one token to the next, so the order of tokens matters. IsTrue
 * and Single check for repeated names first, so a second value makes them throw instead of being
 * passed over.
 */
#include "app/cli/arguments.h"

#include <stdexcept>

namespace CommandLine::Utility {

namespace {

// The separators of one token: "--", "-" or "/" at its very start, and any
// "=" or ":". Gives the pieces between the first and at most one further
// separator; the last piece is the rest of the token, uncut.
std::vector<std::string> SplitToken(const std::string& token) {
  // "-path:C:\Photos" gives "", "path" and "C:\Photos": the start dash and the first colon use up
  // both cuts, so the colon of the drive stays in the value. "a=b:c:d" gives "a", "b" and "c:d".
  std::vector<std::string> pieces;
  std::size_t start = 0;  // start of the current piece
  std::size_t pos = 0;
  while (pieces.size() < 2 && pos <= token.size()) {
    std::size_t matchLength = 0;
    std::size_t matchAt = pos;
    // "--" has to be tried before "-", or "--path" would be read as the name "-path". After the
    // first cut pos is above 0, so "---x" keeps its third dash.
    if (pos == 0 && token.starts_with("--")) {
      matchLength = 2;
    } else if (pos == 0 && (token.starts_with("-") || token.starts_with("/"))) {
      matchLength = 1;
    } else {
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

bool EqualsTrueIgnoringCase(const std::string& value) {
  static constexpr std::string_view kTrue = "true";
  if (value.size() != kTrue.size()) return false;
  for (std::size_t i = 0; i < kTrue.size(); ++i) {
    char c = value[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kTrue[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> Arguments::SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> tokens;
  std::string piece;
  bool inQuotes = false;
  auto cut = [&] {
    // Emptiness is tested while the quotes are still in the piece, so a quoted "" becomes an empty
    // token but a run of spaces becomes none.
    if (!piece.empty()) tokens.push_back(RemoveMatchingQuotes(piece));
    piece.clear();
  };
  for (char c : commandLine) {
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

std::string Arguments::RemoveMatchingQuotes(std::string_view text) {
  std::string s(text);
  for (;;) {
    std::size_t first = s.find('"');
    std::size_t last = s.rfind('"');
    if (first == std::string::npos || first == last) return s;
    // The later quote goes first, because erasing the earlier one would shift the index of the
    // later.
    s.erase(last, 1);
    s.erase(first, 1);
  }
}

Arguments::Arguments(const std::vector<std::string>& tokens, bool keepQuotes) : _keepQuotes(keepQuotes) {
  for (const std::string& token : tokens) {
    std::vector<std::string> pieces = SplitToken(token);
    if (pieces.size() == 1) {
      AddValueToWaitingArgument(token);
    } else if (pieces.size() == 2) {
      AddWaitingArgumentAsFlag();
      _waitingParameter = pieces[1];
    } else {
      // The waiting name must be settled before Add. "-path -path:x" then gives "true" and "x";
      // the other way round the flag would meet an existing name and throw.
      AddWaitingArgumentAsFlag();
      Add(pieces[1], _keepQuotes ? pieces[2] : RemoveMatchingQuotes(pieces[2]));
    }
  }
  AddWaitingArgumentAsFlag();
}

bool Arguments::Exists(const std::string& name) const { return _parameters.contains(name); }

bool Arguments::IsTrue(const std::string& name) const {
  AssertSingle(name);
  auto it = _parameters.find(name);
  // front() needs a value: the methods that create a name push one at once, so a stored list is
  // not empty.
  return it != _parameters.end() && EqualsTrueIgnoringCase(it->second.front());
}

std::optional<std::string> Arguments::Single(const std::string& name) const {
  AssertSingle(name);
  auto it = _parameters.find(name);
  // A given value "true" is stored just like a flag, so "-path:true" also gives nullopt here.
  if (it == _parameters.end() || IsTrue(name)) return std::nullopt;
  return it->second.front();
}

void Arguments::AssertSingle(const std::string& name) const {
  auto it = _parameters.find(name);
  if (it != _parameters.end() && it->second.size() > 1) {
    throw std::invalid_argument(name + " has been specified more than once, expecting single value");
  }
}

const std::vector<std::string>* Arguments::operator[](const std::string& name) const {
  // The pointer leads into the map and stays valid while names are added, until this name is
  // removed or the object goes.
  auto it = _parameters.find(name);
  return it == _parameters.end() ? nullptr : &it->second;
}

void Arguments::Add(const std::string& name, const std::string& value) {
  _parameters[name].push_back(value);
}

void Arguments::AddSingle(const std::string& name, const std::string& value) {
  if (Exists(name)) throw std::invalid_argument("Argument " + name + " has already been defined");
  _parameters[name].push_back(value);
}

void Arguments::AddListValues(const std::string& name, const std::vector<std::string>& values) {
  for (const std::string& value : values) Add(name, value);
}

void Arguments::Remove(const std::string& name) { _parameters.erase(name); }

void Arguments::AddWaitingArgumentAsFlag() {
  if (!_waitingParameter) return;
  std::string name = std::move(*_waitingParameter);
  // Cleared before AddSingle can throw, so that a failed flag does not stay waiting.
  _waitingParameter.reset();
  AddSingle(name, "true");
}

void Arguments::AddValueToWaitingArgument(const std::string& value) {
  if (!_waitingParameter) return;
  Add(*_waitingParameter, _keepQuotes ? value : RemoveMatchingQuotes(value));
  _waitingParameter.reset();
}

}  // namespace CommandLine::Utility
