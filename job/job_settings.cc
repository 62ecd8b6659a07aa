#include "job/job_settings.h"

#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "platform/wildcard.h"

bool isRefusedLinkRoot(std::string_view linkRoot) {
  // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
  std::size_t end = 0;
  if (linkRoot.empty() || !isAsciiLetter(linkRoot[0])) return false;
  while (end < linkRoot.size() && (isAsciiLetter(linkRoot[end]) || (linkRoot[end] >= '0' && linkRoot[end] <= '9') ||
                                   linkRoot[end] == '+' || linkRoot[end] == '-' || linkRoot[end] == '.')) {
    ++end;
  }
  if (end >= linkRoot.size() || linkRoot[end] != ':' || end == 1) return false;  // a name, or a drive
  for (const char* allowed : {"file", "http", "https", "smb", "ftp"}) {
    if (equalsIgnoringAsciiCase(linkRoot.substr(0, end), allowed)) return false;
  }
  return true;
}

void normaliseJobSettings(JobSettings& settings) {
  // FullPath already drops a trailing separator and keeps the root "/".
  settings.scan.rootFolder = platform::fullPath(settings.scan.rootFolder);

  if (!settings.page.linkFiles) return;
  std::string& link = settings.page.linkRoot;
  if (!link.ends_with('/') && startsWithIgnoringAsciiCase(link, "http")) link += '/';
  // An absolute path: the page puts the file's path below the root after it.
  if (!link.ends_with('/') && link.starts_with('/') && !link.starts_with("//")) link += '/';
  // A drive form, for pages made here and read on a system with drives.
  if (!link.ends_with('\\') && platform::wildcardMatch("?:*", link, /*ignoreCase=*/true)) link += '\\';
}
