// The option grammar: any tokens (the input cut at NUL bytes) and any whole
// command line must parse or be refused with std::invalid_argument, and the
// scan options read from what parsed must do the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line_arguments.h"
#include "app/cli/scan_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> tokens;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    tokens.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  for (bool keepQuotes : {false, true}) {
    try {
      CommandLineArguments arguments(tokens, keepQuotes);
      for (const std::string& token : tokens) {
        // Every name that exists gives its values without surprise.
        std::string name = token.substr(0, token.find_first_of(":="));
        while (!name.empty() && (name[0] == '-' || name[0] == '/')) name.erase(0, 1);
        if (!arguments.exists(name)) continue;
        try {
          arguments.assertSingle(name);
          (void)arguments.single(name);
          (void)arguments.isTrue(name);
        } catch (const std::invalid_argument&) {
        }
      }
      ScanSettings settings;
      readScanOptions(arguments, settings);
    } catch (const std::invalid_argument&) {
    }
  }
  // A piece of quotes alone is an empty argument, as on Windows.
  for (const std::string& piece : CommandLineArguments::splitCommandLine(input)) {
    if (piece.find(' ') != std::string::npos && input.find('"') == std::string_view::npos) std::abort();
  }
  std::string unquoted = CommandLineArguments::removeMatchingQuotes(input);
  if (unquoted.size() > input.size()) std::abort();
  return 0;
}
