#include "page/placeholders.h"

#include <algorithm>

#include "page/app_info.h"
#include "page/generation_time.h"
#include "page/page_escape.h"
#include "platform/fs.h"
#include "snapshot/utils.h"

PageTotals CountTotals(const std::vector<SnappedFolder>& content) {
  PageTotals totals;
  totals.folders = static_cast<std::int64_t>(content.size());
  for (const SnappedFolder& folder : content) {
    totals.files += static_cast<std::int64_t>(folder.Files.size());
    for (const SnappedFile& file : folder.Files) {
      if (file.HasSize()) totals.totalSize += file.Size();
    }
  }
  return totals;
}

std::string LinkProtocolFor(std::string_view linkRoot) {
  bool drivePath = Utils::IsWildcardMatch("?:/*", linkRoot, false);
  bool absolutePath = linkRoot.starts_with("/") && !linkRoot.starts_with("//");
  return drivePath || absolutePath ? "file://" : "";
}

PlaceholderValues PagePlaceholders(const SnapSettings& settings, const PageTotals& totals,
                                   const PlaceholderClock& clock) {
  std::string linkRoot;
  if (settings.linkFiles) {
    linkRoot = settings.linkRoot;
    // The Windows forms (a drive, a share) are for pages read on Windows and
    // become "/" paths; anywhere else "\" may be a name character (it is on
    // this system), and the page percent-encodes it like any other.
    bool windowsForm = Utils::IsWildcardMatch("?:*", linkRoot, false) || linkRoot.starts_with("\\\\");
    if (windowsForm || platform::kPathSeparator == '\\') std::replace(linkRoot.begin(), linkRoot.end(), '\\', '/');
  }
  std::string linkProtocol = settings.linkFiles ? LinkProtocolFor(linkRoot) : "";
  return {
      {"[TITLE]", EscapeHtmlText(settings.title)},
      {"[APP LINK]", app_info::HomePage()},
      {"[APP NAME]", app_info::Name()},
      {"[APP VER]", app_info::ShortVersion()},
      {"[GEN TIME]", EscapeHtmlText(ShortLocalTime(clock.timeRead))},
      {"[GEN DATE]", EscapeHtmlText(ShortLocalDate(clock.dateRead))},
      // The same moment as Unix seconds, for pages that compare two snapshots.
      {"[GEN STAMP]", std::to_string(static_cast<std::int64_t>(clock.timeRead))},
      {"[NUM FILES]", std::to_string(totals.files)},
      {"[NUM DIRS]", std::to_string(totals.folders)},
      {"[TOT SIZE]", std::to_string(totals.totalSize)},
      {"[LINK FILES]", settings.linkFiles ? "true" : "false"},
      {"[LINK ROOT]", EscapeJsString(linkRoot)},
      // Cleaned like the records' folder paths (on this system "/" already
      // separates and a "\" belongs to a name), so its length matches the
      // root's folder entry, which the page cuts off record paths.
      {"[SOURCE ROOT]", Utils::MakeCleanJsString(settings.rootFolder)},
      {"[LINK PROTOCOL]", EscapeJsString(linkProtocol)},
  };
}

FilledTemplate FillTemplate(std::string_view text, const PlaceholderValues& values) {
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
