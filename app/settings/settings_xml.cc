#include "app/settings/settings_xml.h"

#include <algorithm>

#include "app/common/user_texts.h"

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// Visits the nodes below top in document order without recursion, so that
// no nesting can exhaust the stack: visit(node, depth) for each (depth 1 for
// top's children), leave(node) once a node's children are done. A visit that
// returns false ends the walk, which then returns false.
template <typename Visit, typename Leave>
bool walkBelow(pugi::xml_node top, Visit visit, Leave leave) {
  int depth = 1;
  for (pugi::xml_node node = top.first_child(); node;) {
    if (!visit(node, depth)) return false;
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node != top && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node != top) leave(node);
    }
    if (node == top) break;
    node = node.next_sibling();
  }
  return true;
}

void ignoreLeave(pugi::xml_node) {}

enum class EscapedAs { Text, Attribute };

// Text content, or an attribute value in double quotes. A carriage return
// is written as a reference: a raw one would read back as a line feed. In
// an attribute, tabs and line feeds become references too, as a reader
// turns raw ones into spaces.
void appendEscaped(const char* text, EscapedAs as, std::string& out) {
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += as == EscapedAs::Attribute ? "&quot;" : "\""; break;
      default:
        if (c < 0x20 && (as == EscapedAs::Attribute || (c != '\t' && c != '\n'))) {
          out += "&#";
          out += std::to_string(c);
          out += ';';
        } else {
          out += *p;
        }
    }
  }
}

void appendAttributes(pugi::xml_node node, std::string& out) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    out += ' ';
    out += attribute.name();
    out += "=\"";
    appendEscaped(attribute.value(), EscapedAs::Attribute, out);
    out += '"';
  }
}

// A node that is not an element with children, written whole.
void appendLeaf(pugi::xml_node node, std::string& out) {
  switch (node.type()) {
    case pugi::node_element:
      out += '<';
      out += node.name();
      appendAttributes(node, out);
      out += "/>";
      break;
    case pugi::node_pcdata:
      appendEscaped(node.value(), EscapedAs::Text, out);
      break;
    case pugi::node_cdata:
      out += "<![CDATA[";
      out += node.value();
      out += "]]>";
      break;
    case pugi::node_comment:
      out += "<!--";
      out += node.value();
      out += "-->";
      break;
    case pugi::node_pi:
      out += "<?";
      out += node.name();
      if (*node.value()) {
        out += ' ';
        out += node.value();
      }
      out += "?>";
      break;
    case pugi::node_declaration:
      out += "<?";
      out += node.name();
      appendAttributes(node, out);
      out += "?>";
      break;
    case pugi::node_doctype:
      out += "<!DOCTYPE";
      if (*node.value()) {
        out += ' ';
        out += node.value();
      }
      out += '>';
      break;
    default:
      break;
  }
}

void appendStartTag(pugi::xml_node element, std::string& out) {
  out += '<';
  out += element.name();
  appendAttributes(element, out);
  out += '>';
}

void appendEndTag(pugi::xml_node element, std::string& out) {
  out += "</";
  out += element.name();
  out += '>';
}

bool isElementWithChildren(pugi::xml_node node) {
  return node.type() == pugi::node_element && node.first_child();
}

void appendTree(pugi::xml_node top, std::string& out) {
  if (!isElementWithChildren(top)) {
    appendLeaf(top, out);
    return;
  }
  appendStartTag(top, out);
  walkBelow(
      top,
      [&](pugi::xml_node node, int) {
        if (isElementWithChildren(node)) {
          appendStartTag(node, out);
        } else {
          appendLeaf(node, out);
        }
        return true;
      },
      [&](pugi::xml_node element) { appendEndTag(element, out); });
  appendEndTag(top, out);
}

// The deepest level of elements below the document, stopping once past limit.
int depthOf(const pugi::xml_document& document, int limit) {
  int deepest = 0;
  walkBelow(
      document,
      [&](pugi::xml_node, int depth) {
        deepest = std::max(deepest, depth - 1);  // the document's own children are level 0
        return deepest <= limit;
      },
      ignoreLeave);
  return deepest;
}

bool isBlank(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
  }
  return true;
}

int levelOf(pugi::xml_node element) {
  int level = 0;
  for (pugi::xml_node n = element.parent(); n && n.type() == pugi::node_element; n = n.parent()) ++level;
  return level;
}

// The length of a UTF-8 sequence XML can hold at the start of text, or 0.
size_t xmlCharacterLength(std::string_view text) {
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  unsigned c = byte(0);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    unsigned second = byte(1);
    if (!follows(1) || !follows(2)) return 0;
    if (c == 0xE0 && second < 0xA0) return 0;  // overlong
    if (c == 0xED && second >= 0xA0) return 0;  // a surrogate
    if (c == 0xEF && second == 0xBF && (byte(2) == 0xBE || byte(2) == 0xBF)) return 0;  // U+FFFE, U+FFFF
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned second = byte(1);
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (c == 0xF0 && second < 0x90) return 0;  // overlong
    if (c == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

ParsedSettings parseSettingsXml(std::string_view text, pugi::xml_document& document) {
  ParsedSettings parsed;
  pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    parsed.broken = true;
    parsed.cutShort = true;
    // The parser's own words are English in every language.
    parsed.reason =
        user_texts::fill(user_texts::Text::SettingsXmlFault, {result.description(), std::to_string(result.offset)});
    // Parsed again up to the last whole tag before the fault, with a mark
    // where it stopped: the elements still open there are then exactly the
    // ones on the document's last path (see isOpenAtBreak).
    // (At the end of the text the fault's offset is that of the last character.)
    std::string_view before = text.substr(0, static_cast<size_t>(result.offset) + 1);
    size_t lastTag = before.rfind('>');
    std::string again(before.substr(0, lastTag == std::string_view::npos ? 0 : lastTag + 1));
    again += "<lumenfold-break/>";
    document.load_buffer(again.data(), again.size(), kParseOptions, pugi::encoding_utf8);
  } else if (depthOf(document, kMostSettingsDepth) > kMostSettingsDepth) {
    parsed.broken = true;
    parsed.reason = user_texts::fill(user_texts::Text::SettingsTooDeep, {std::to_string(kMostSettingsDepth)});
  }
  return parsed;
}

std::string writeSettingsXml(const pugi::xml_document& document) {
  std::string out;
  for (pugi::xml_node top : document.children()) {
    appendTree(top, out);
    out += '\n';
  }
  return out;
}

std::optional<std::string> innerTextOf(pugi::xml_node element, int depthLeft) {
  std::string text;
  bool whole = walkBelow(
      element,
      [&](pugi::xml_node node, int depth) {
        if (depth > depthLeft) return false;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        return true;
      },
      ignoreLeave);
  if (!whole) return std::nullopt;
  return text;
}

bool isOpenAtBreak(pugi::xml_node element) {
  for (pugi::xml_node n = element; n && n.type() != pugi::node_document; n = n.parent()) {
    if (n.next_sibling()) return false;
  }
  return true;
}

void setTextContent(pugi::xml_node element, const std::string& text) {
  while (element.first_child()) element.remove_child(element.first_child());
  element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// A line break and the indent of an element at that level.
std::string lineIndent(int level) {
  std::string text(1 + 2 * static_cast<std::size_t>(level), ' ');
  text[0] = '\n';
  return text;
}

pugi::xml_node appendIndentedChild(pugi::xml_node parent, const char* name) {
  int level = levelOf(parent);
  const std::string childIndent = lineIndent(level + 1);
  pugi::xml_node last = parent.last_child();
  if (last.type() == pugi::node_pcdata && isBlank(last.value())) {
    // The line break before the parent's end tag stays last.
    parent.insert_child_before(pugi::node_pcdata, last).set_value(childIndent.c_str());
    return parent.insert_child_before(name, last);
  }
  parent.append_child(pugi::node_pcdata).set_value(childIndent.c_str());
  pugi::xml_node child = parent.append_child(name);
  parent.append_child(pugi::node_pcdata).set_value(lineIndent(level).c_str());
  return child;
}

std::string withoutNonXmlCharacters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  while (!text.empty()) {
    size_t length = xmlCharacterLength(text);
    if (length == 0) {
      text.remove_prefix(1);
      continue;
    }
    kept.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return kept;
}
