#include "page/placeholders.h"

#include <algorithm>

#include "page/clean_js_string.h"
#include "page/page_escape.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/wildcard.h"

std::string linkProtocolFor(std::string_view linkRoot) {
  bool drivePath = platform::wildcardMatch("?:/*", linkRoot, /*ignoreCase=*/true);
  bool absolutePath = linkRoot.starts_with("/") && !linkRoot.starts_with("//");
  return drivePath || absolutePath ? "file://" : "";
}

PlaceholderValues pagePlaceholders(const PageSettings& settings, std::string_view rootFolder, const SnapshotTotals& totals,
                                   const PlaceholderClock& clock, const ProgramInfo& program) {
  std::string linkRoot;
  if (settings.linkFiles) {
    linkRoot = settings.linkRoot;
    // The Windows forms (a drive, a share) are for pages read on Windows and
    // become "/" paths; anywhere else "\" may be a name character (it is on
    // this system), and the page percent-encodes it like any other.
    bool windowsForm = platform::wildcardMatch("?:*", linkRoot, /*ignoreCase=*/true) || linkRoot.starts_with("\\\\");
    if (windowsForm || platform::kPathSeparator == '\\') std::replace(linkRoot.begin(), linkRoot.end(), '\\', '/');
  }
  std::string linkProtocol = settings.linkFiles ? linkProtocolFor(linkRoot) : "";
  return {
      {"[TITLE]", escapeHtmlText(settings.title)},
      {"[APP LINK]", program.homePage},
      {"[APP NAME]", program.name},
      {"[APP VER]", program.version},
      {"[GEN TIME]", escapeHtmlText(platform::shortLocalTime(clock.timeRead))},
      {"[GEN DATE]", escapeHtmlText(platform::shortLocalDate(clock.dateRead))},
      // The same moment as Unix seconds, for pages that compare two snapshots.
      {"[GEN STAMP]", std::to_string(clock.timeRead)},
      {"[NUM FILES]", std::to_string(totals.files)},
      {"[NUM DIRS]", std::to_string(totals.folders)},
      {"[TOT SIZE]", std::to_string(totals.apparentBytes)},
      {"[LINK FILES]", settings.linkFiles ? "true" : "false"},
      {"[LINK ROOT]", escapeJsString(linkRoot)},
      // With "/" and cleaned like the records' folder paths, so its length
      // matches the root's folder entry, which the page cuts off record paths.
      {"[SOURCE ROOT]", cleanJsString(platform::slashSeparated(std::string(rootFolder)))},
      {"[LINK PROTOCOL]", escapeJsString(linkProtocol)},
      // Empty: the viewer's browser chooses the page's language.
      {"[PAGE LANG]", pageLanguageCode(settings.language)},
  };
}

std::pair<std::string, std::string> recordCountPlaceholder(std::size_t recordLines) {
  return {"[NUM RECORDS]", std::to_string(recordLines)};
}

FilledTemplate fillTemplate(std::string_view text, const PlaceholderValues& values) {
  FilledTemplate filled;
  std::string* out = &filled.head;
  out->reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find('[', pos);
    if (open == std::string_view::npos) {
      out->append(text.substr(pos));
      break;
    }
    out->append(text.substr(pos, open - pos));
    std::string_view rest = text.substr(open);
    if (!filled.hasDirData && rest.starts_with(kDirDataPlaceholder)) {
      filled.hasDirData = true;
      out = &filled.tail;
      pos = open + kDirDataPlaceholder.size();
      continue;
    }
    auto match = std::find_if(values.begin(), values.end(),
                              [&](const auto& entry) { return rest.starts_with(entry.first); });
    if (match != values.end()) {
      out->append(match->second);
      pos = open + match->first.size();
    } else {
      out->push_back('[');
      pos = open + 1;
    }
  }
  return filled;
}
