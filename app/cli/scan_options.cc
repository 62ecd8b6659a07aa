/*
 * Copies the scan options of a parsed command line into ScanSettings, throwing at the first value
 * that cannot be used. Patterns are appended to one list, so those of every -exclude come before
 * those of the files, whatever their order on the line.
 */
#include "app/cli/scan_options.h"

#include <charconv>
#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "app/cli/option_values.h"
#include "platform/ascii_case.h"
#include "snapshot/exclude_rules.h"

namespace {

constexpr unsigned kMostScanThreads = 256;

using user_texts::Text;

std::invalid_argument needsValue(const char* name, Text what) {
  return std::invalid_argument(user_texts::fill(Text::OptionNeedsValue, {name, user_texts::text(what)}));
}

}  // namespace

void readScanOptions(const CommandLineArguments& arguments, ScanSettings& settings) {
  settings.followLinks = arguments.exists("follow");
  settings.stayOnOneDevice = arguments.exists("xdev");
  // Both may repeat, as POSIX tools take --exclude: the patterns add up.
  for (const std::string& value : arguments.all("exclude")) {
    // The word "true" in any case counts as no value, so a pattern spelled just that is refused,
    // while "true;x" goes on to be split.
    if (value.empty() || equalsIgnoringAsciiCase(value, "true")) throw needsValue("exclude", Text::ValuePatterns);
    if (platform::Status split = splitExcludePatterns(value, settings.excludePatterns); !split) {
      throw std::invalid_argument("-exclude: " + user_texts::patternProblemText(split.error()));
    }
  }
  for (const std::string& file : arguments.all("exclude-from")) {
    if (file.empty() || equalsIgnoringAsciiCase(file, "true")) throw needsValue("exclude-from", Text::ValueAFile);
    if (platform::Status read = readExcludeFile(file, settings.excludePatterns); !read) {
      throw std::invalid_argument("-exclude-from:" + file + ": " + user_texts::patternProblemText(read.error()));
    }
  }
  if (arguments.exists("threads")) {
    std::string value = requiredValue(arguments, "threads", Text::ValueANumber);
    unsigned threads = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
    // Three failures meet here: no digits or too large a number sets ec, "8x" leaves end short of
    // the value's end, and 0 or 257 parses but is out of range.
    if (ec != std::errc() || end != value.data() + value.size() || threads < 1 || threads > kMostScanThreads) {
      throw std::invalid_argument(user_texts::fill(Text::ThreadsOutOfRange, {value, std::to_string(kMostScanThreads)}));
    }
    settings.scanThreads = threads;
  }
}
