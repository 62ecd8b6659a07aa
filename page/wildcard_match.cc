#include "page/wildcard_match.h"

#include <string>
#include <vector>

#include "platform/case_folding.h"
#include "platform/utf8_text.h"

namespace {

std::vector<char32_t> codePoints(std::string_view s, bool foldCase) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = utf8::next(s, pos);
    out.push_back(foldCase ? platform::foldCase(cp) : cp);
  }
  return out;
}

}  // namespace

// Matches character by character (code points); on a mismatch after a "*"
// the star takes one more character and matching resumes, which is linear
// in practice and never exponential.
bool isWildcardMatch(std::string_view wildcard, std::string_view text, bool caseSensitive) {
  const std::vector<char32_t> w = codePoints(wildcard, !caseSensitive);
  const std::vector<char32_t> t = codePoints(text, !caseSensitive);
  std::size_t wi = 0, ti = 0;
  std::size_t starAt = std::string::npos, starText = 0;
  while (ti < t.size()) {
    if (wi < w.size() && (w[wi] == U'?' || (w[wi] != U'*' && w[wi] == t[ti]))) {
      ++wi;
      ++ti;
    } else if (wi < w.size() && w[wi] == U'*') {
      starAt = wi++;
      starText = ti;
    } else if (starAt != std::string::npos) {
      wi = starAt + 1;
      ti = ++starText;
    } else {
      return false;
    }
  }
  while (wi < w.size() && w[wi] == U'*') ++wi;
  return wi == w.size();
}
