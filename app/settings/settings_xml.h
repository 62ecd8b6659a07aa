#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// The XML side of the settings file, kept free of recursion on the
// document's depth: a file is data anybody can edit, and one nested a few
// thousand levels deep must not take the program down.

// Documents nested deeper than this are taken as malformed; settings need
// three levels, and other programs' content stays far below it.
inline constexpr int kMostSettingsDepth = 256;

// How reading the text went. A broken document is malformed or nested too
// deeply; when the parser stopped at a fault (cutShort), the document holds
// what came before it.
struct ParsedSettings {
  bool broken = false;
  bool cutShort = false;
  std::string reason;
};

// Parses UTF-8 text, keeping every character of it (whitespace between
// elements, comments, processing instructions), so that writing it back
// leaves content the program does not know as it was.
ParsedSettings parseSettingsXml(std::string_view text, pugi::xml_document& document);

// The document as UTF-8 text: every node as it was read, one line per
// top-level node. Empty elements are written "<a/>", and an element the
// program filled with an empty value "<a></a>".
std::string writeSettingsXml(const pugi::xml_document& document);

// The concatenated text inside an element, or nothing when its content
// nests deeper than depthLeft levels.
std::optional<std::string> innerTextOf(pugi::xml_node element, int depthLeft = kMostSettingsDepth);

// True when the element had not been closed where a broken file stopped:
// it lies on the last open path of the partial document, so its content may
// be cut short.
bool isOpenAtBreak(pugi::xml_node element);

// Replaces the element's content with one text (possibly empty).
void setTextContent(pugi::xml_node element, const std::string& text);

// Appends a child element, indented like its siblings in the file's layout:
// each child on its own line, two spaces per level.
pugi::xml_node appendIndentedChild(pugi::xml_node parent, const char* name);

// The text without what XML 1.0 cannot hold: control characters other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, and bytes that are not
// UTF-8. Whatever is left can be written and read back unchanged.
std::string withoutNonXmlCharacters(std::string_view text);
