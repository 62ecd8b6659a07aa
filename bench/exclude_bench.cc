// Times the exclude patterns on names: how much a name costs with no
// pattern, one unanchored pattern, ten thousand distinct unanchored
// patterns and ten thousand copies of one, each against one pattern
// measured in the same run. Names and patterns are made from a fixed seed.
//
//   lumenfold_bench_exclude [NAMES [PATTERNS [NAME_LENGTH]]]   (defaults 20000 10000 245)
//
// Prints one line per case: seconds, nanoseconds a name, the ratio to one
// pattern, and how many names were left out (a check that the work was done).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "snapshot/exclude_rules.h"

namespace {

std::string randomWord(std::mt19937& random, std::size_t length) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789_-.";
  std::string word(length, 'a');
  for (char& c : word) c = kLetters[random() % (sizeof kLetters - 1)];
  return word;
}

struct Timing {
  double seconds;
  std::size_t excluded;
};

Timing timeRules(const ExcludeRules& rules, const std::vector<std::string>& names) {
  const ExcludeRules::InFolder inFolder = rules.inFolder("");
  std::size_t excluded = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) excluded += inFolder.matches(name, false) ? 1 : 0;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), excluded};
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t nameCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
  const std::size_t patternCount = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
  const std::size_t nameLength = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 245;
  std::mt19937 random(2027);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < nameCount; ++i) names.push_back(randomWord(random, nameLength));
  // Unanchored patterns of a few letters, as "-exclude:*cache*;*tmp*" are;
  // about one name in a hundred holds one of them.
  // Built by appending: "*" + text draws a false overlap warning from the compiler.
  auto unanchored = [&](std::size_t length) { return std::string("*").append(randomWord(random, length)).append("*"); };
  std::vector<std::string> distinct, copies(patternCount, unanchored(5));
  for (std::size_t i = 0; i < patternCount; ++i) distinct.push_back(unanchored(7));

  struct Case {
    const char* name;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"no pattern", {}},
      {"one pattern", {copies.front()}},
      {"distinct patterns", distinct},
      {"copies of one pattern", copies},
  };
  double reference = 0;
  std::printf("%zu names of %zu characters, %zu patterns\n", nameCount, nameLength, patternCount);
  for (const Case& c : cases) {
    const ExcludeRules rules(c.patterns, false);
    Timing best{1e30, 0};
    for (int run = 0; run < 3; ++run) {
      Timing t = timeRules(rules, names);
      if (t.seconds < best.seconds) best = t;
    }
    if (c.patterns.size() == 1) reference = best.seconds;
    std::printf("%-22s %8.4f s  %8.0f ns a name", c.name, best.seconds, best.seconds * 1e9 / nameCount);
    if (reference > 0) std::printf("  %6.2f x one pattern", best.seconds / reference);
    std::printf("  %zu left out\n", best.excluded);
  }
  return 0;
}
