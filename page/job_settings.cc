#include "page/job_settings.h"

#include <string_view>

#include "platform/fs.h"
#include "snapshot/utils.h"

namespace {

bool StartsWithHttp(std::string_view s) {
  if (s.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != "http"[i]) return false;
  }
  return true;
}

}  // namespace

void NormaliseJobSettings(SnapSettings& settings) {
  // FullPath already drops a trailing separator and keeps the root "/".
  settings.rootFolder = platform::FullPath(settings.rootFolder);

  if (!settings.linkFiles) return;
  std::string& link = settings.linkRoot;
  if (!link.ends_with('/') && StartsWithHttp(link)) link += '/';
  // An absolute path: the page puts the file's path below the root after it.
  if (!link.ends_with('/') && link.starts_with('/') && !link.starts_with("//")) link += '/';
  // A drive form, for pages made here and read on a system with drives.
  if (!link.ends_with('\\') && Utils::IsWildcardMatch("?:*", link, false)) link += '\\';
}
