/*
 * Folds case through ICU's simple folding, one code point to one.
 */
#include "platform/case_folding.h"

#include <unicode/uchar.h>

namespace platform {

char32_t foldCase(char32_t codePoint) {
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(codePoint), U_FOLD_CASE_DEFAULT));
}

}  // namespace platform
