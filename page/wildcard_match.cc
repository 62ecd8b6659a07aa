#include <unicode/uchar.h>

#include <vector>

#include "page/utf8_text.h"
#include "snapshot/utils.h"

namespace {

std::vector<char32_t> CodePoints(std::string_view s, bool foldCase) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = utf8::Next(s, pos);
    out.push_back(foldCase ? static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp),
                                                              U_FOLD_CASE_DEFAULT))
                           : cp);
  }
  return out;
}

}  // namespace

// Matches character by character (code points); on a mismatch after a "*"
// the star takes one more character and matching resumes, which is linear
// in practice and never exponential.
bool Utils::IsWildcardMatch(std::string_view wildcard, std::string_view text, bool casesensitive) {
  const std::vector<char32_t> w = CodePoints(wildcard, !casesensitive);
  const std::vector<char32_t> t = CodePoints(text, !casesensitive);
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
