#include "app/window_model/page_file_name.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/paths.h"

namespace {

// Characters no common file system accepts in a name; the page may be
// copied anywhere, so all of them go.
bool isForbiddenInFileName(unsigned char c) {
  return c < 32 || std::string_view("\"<>|:*?\\/").find(static_cast<char>(c)) != std::string_view::npos;
}

bool endsWithHtml(const std::string& name) { return endsWithIgnoringAsciiCase(name, ".html"); }

}  // namespace

std::string defaultPageFileName(const std::string& rootText) {
  std::string name = platform::lastComponent(platform::fullPath(rootText));
  if (name.empty()) name = "root";
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](char c) { return isForbiddenInFileName(static_cast<unsigned char>(c)); }),
             name.end());
  // A name made only of forbidden characters would leave a bare extension.
  if (name.empty()) name = "snapshot";
  return withHtmlExtension(name);
}

std::string saveDialogStartFolder(const std::string& rootText) {
  return platform::folderPart(platform::fullPath(rootText));
}

std::string withHtmlExtension(const std::string& fileName) {
  return endsWithHtml(fileName) ? fileName : fileName + ".html";
}
