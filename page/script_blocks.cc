/*
 * Decides whether a template's head leaves a plain JavaScript element open, and splits the record
 * text that follows into several such elements. The decision works on a lower-cased copy of the
 * head, so tag and attribute names match in either case. The sink keeps one count, the bytes
 * passed on since the last separator, and relies on its caller to end each write at a line end.
 */
#include "page/script_blocks.h"

#include <string>

#include "platform/ascii_case.h"

namespace {

// The value of attribute name in an opening tag's text (lower-cased), or
// nothing when the tag lacks it; present is set when it stands there at all.
std::string attributeValue(std::string_view tag, std::string_view name, bool& present) {
  present = false;
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const char before = at > 0 ? tag[at - 1] : ' ';
    const std::size_t after = at + name.size();
    const char next = after < tag.size() ? tag[after] : '>';
    const bool separated = before == ' ' || before == '\t' || before == '\n' || before == '\r';
    // The name must stand alone: in data-type the character before "type" is a hyphen, so the
    // search moves on.
    if (!separated || (next != '=' && next != ' ' && next != '>' && next != '\t' && next != '\r' && next != '\n')) {
      continue;
    }
    present = true;
    std::size_t pos = tag.find_first_not_of(" \t\r\n", after);
    // An attribute without a value still counts as present, with an empty result.
    if (pos == std::string_view::npos || tag[pos] != '=') return {};
    pos = tag.find_first_not_of(" \t\r\n", pos + 1);
    if (pos == std::string_view::npos) return {};
    const char quote = tag[pos];
    std::size_t end = 0;
    if (quote == '"' || quote == '\'') {
      ++pos;
      end = tag.find(quote, pos);
    } else {
      end = tag.find_first_of(" \t\r\n>", pos);
    }
    return std::string(tag.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
  }
  return {};
}

}  // namespace

bool recordsCanSpanScripts(std::string_view head) {
  const std::string lower = asciiLower(head);
  const std::size_t open = lower.rfind("<script");
  if (open == std::string::npos) return false;
  const std::size_t tagEnd = lower.find('>', open);
  // The tag must be complete, and no end tag may follow it, or the records would land outside the
  // script.
  if (tagEnd == std::string::npos || lower.find("</script", open) != std::string::npos) return false;
  // 7 is the length of "<script"; the closing > is left out.
  const std::string_view tag = std::string_view(lower).substr(open + 7, tagEnd - open - 7);
  if (!tag.empty() && tag.front() != ' ' && tag.front() != '\t' && tag.front() != '\r' && tag.front() != '\n') {
    return false;  // "<scripts" or the like
  }
  bool present = false;
  attributeValue(tag, "src", present);
  if (present) return false;
  const std::string type = attributeValue(tag, "type", present);
  return !present || type.empty() || type == "text/javascript" || type == "application/javascript";
}

bool ScriptBlockSink::write(std::string_view text) {
  // Checked before the write, not after it, so no separator follows the last piece. With a limit
  // of 10, pieces of 6 bytes get one before the third, when the count is 12.
  if (sinceSeparator_ >= blockBytes_) {
    if (!out_.write(kScriptBlockSeparator)) return false;
    sinceSeparator_ = 0;
  }
  sinceSeparator_ += text.size();
  return out_.write(text);
}
