#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemCollator;

// Sort keys for the user's linguistic order of texts (UTF-8; invalid
// sequences collate as U+FFFD). Two keys compare like their texts under
// memcmp, a key that is the beginning of another sorting first. Letters
// compare by base letter first, accents and case only when the texts are
// otherwise equal; punctuation sorts before digits, digits before letters; a
// hyphen or apostrophe (also U+2019) counts only when the texts are
// otherwise equal, and then the text without it comes first.
class CollationKeyMaker {
 public:
  // A locale id as UserLocaleId gives it ("de_DE" or "de-DE"), "" for the
  // root locale; an unknown one gives the root order.
  explicit CollationKeyMaker(const std::string& localeId);
  // For the user's collation locale.
  static CollationKeyMaker forUser();
  // An independent copy, for use on another thread.
  CollationKeyMaker(const CollationKeyMaker& other);
  CollationKeyMaker& operator=(const CollationKeyMaker&) = delete;
  ~CollationKeyMaker();

  void appendKey(std::string_view text, std::string* key);

  // The key in two parts, appendKey's being the first followed by the
  // second: the system's key of the text without its hyphens and
  // apostrophes, and the mask that marks where they stood (nothing when it
  // has none). The mask decides only between texts whose first parts are
  // equal or one begins the other, so a sort can make it only for those.
  void appendSystemPart(std::string_view text, std::string* key);
  static void appendTieMask(std::string_view text, std::string* key);

 private:
  // Fills text16_ and stripped_; true when the text holds a character that
  // counts only on ties.
  bool prepare(std::string_view text);

  std::unique_ptr<SystemCollator> collator_;
  std::u16string text16_;
  std::u16string stripped_;
};

// Rewrites a text before its key is made (the text itself is not changed).
using KeyTextTransform = void (*)(std::string_view text, std::string* keyText);

// Asked now and then, on the calling thread, whether to give up.
using StopCheck = std::function<bool()>;

// Indexes into texts in collation order. Each key is made once; with
// threads > 1 and enough texts, on several threads (each with its own copy of
// the maker), which sort their share of the texts, merged then. Texts that
// collate equal come in byte order, the same text given twice in the order
// given, so the result is the same however the work was shared. When stop
// says yes (it is asked every few thousand keys and comparisons), the result
// is empty.
std::vector<std::uint32_t> collationOrder(const std::vector<std::string_view>& texts,
                                          CollationKeyMaker& maker, unsigned threads = 1,
                                          KeyTextTransform transform = nullptr, const StopCheck* stop = nullptr);

}  // namespace platform
