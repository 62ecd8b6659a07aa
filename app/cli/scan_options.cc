#include "app/cli/scan_options.h"

#include <charconv>
#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "platform/ascii_case.h"
#include "snapshot/exclude_rules.h"

namespace {

constexpr unsigned kMostScanThreads = 256;

// The option's value; a flag without one is an error for options that need it.
std::string valueOf(const CommandLineArguments& arguments, const std::string& name,
                    const char* what) {
  std::optional<std::string> value = arguments.single(name);
  if (!value || value->empty()) throw std::invalid_argument("-" + name + " needs " + what + " (-" + name + ":...)");
  return *value;
}

}  // namespace

void readScanOptions(const CommandLineArguments& arguments, ScanSettings& settings) {
  settings.followLinks = arguments.exists("follow");
  settings.stayOnOneDevice = arguments.exists("xdev");
  // Both may repeat, as POSIX tools take --exclude: the patterns add up.
  for (const std::string& value : arguments.all("exclude")) {
    if (value.empty() || equalsIgnoringAsciiCase(value, "true"))
      throw std::invalid_argument("-exclude needs patterns (-exclude:...)");
    if (platform::Status split = splitExcludePatterns(value, settings.excludePatterns); !split) {
      throw std::invalid_argument("-exclude: " + split.error());
    }
  }
  for (const std::string& file : arguments.all("exclude-from")) {
    if (file.empty() || equalsIgnoringAsciiCase(file, "true"))
      throw std::invalid_argument("-exclude-from needs a file (-exclude-from:...)");
    if (platform::Status read = readExcludeFile(file, settings.excludePatterns); !read) {
      throw std::invalid_argument("-exclude-from:" + file + ": " + read.error());
    }
  }
  if (arguments.exists("threads")) {
    std::string value = valueOf(arguments, "threads", "a number");
    unsigned threads = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (ec != std::errc() || end != value.data() + value.size() || threads < 1 || threads > kMostScanThreads) {
      throw std::invalid_argument("-threads:" + value + ": give a number from 1 to " +
                                  std::to_string(kMostScanThreads));
    }
    settings.scanThreads = threads;
  }
}
