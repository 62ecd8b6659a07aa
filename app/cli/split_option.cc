/*
 * Reads -split as one unsigned whole number into splitAboveFiles, and leaves the setting alone
 * when the option is absent.
 */
#include "app/cli/split_option.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

void readSplitOption(const CommandLineArguments& arguments, JobSettings& settings) {
  if (!arguments.exists("split")) return;
  const std::string value = arguments.single("split").value_or("");
  std::uint64_t files = 0;
  // from_chars takes no sign and no spaces; a value past 64 bits is out of range.
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), files);
  // Parsing must use up the whole value: "7x" gives 7 but stops at the x, so it is refused like 0.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || files == 0) {
    throw std::invalid_argument("-split:" + value +
                                ": give the number of files above which pages are made per subtree, "
                                "a whole number from 1 (-split:100000)");
  }
  settings.splitAboveFiles = files;
}
