#include "platform/listing_record_win32.h"

#include "platform/wide_text_win32.h"

namespace platform::win32 {

std::int64_t unixSeconds(const FILETIME& time) {
  constexpr std::int64_t kStepsPerSecond = 10'000'000;
  constexpr std::int64_t kUnixEpochSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
  // Unsigned: a FILETIME may use all 64 bits. Whole seconds first, so that
  // nothing overflows; the fraction then drops toward zero on both sides of 1970.
  std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  auto seconds = static_cast<std::int64_t>(steps / kStepsPerSecond) - kUnixEpochSeconds;
  auto fraction = static_cast<std::int64_t>(steps % kStepsPerSecond);
  // The division above rounds down, which before 1970 is away from zero. Half a second before 1970
  // gives -1 with a fraction of 5,000,000, and this step makes it 0.
  if (seconds < 0 && fraction > 0) ++seconds;
  return seconds;
}

void fillStat(DWORD attributes, std::uint64_t size, const FILETIME& modified, ItemStat* out) {
  bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out->type = folder ? ListedType::Folder : ListedType::File;
  out->size = folder ? 0 : static_cast<std::int64_t>(size);
  out->modifiedSeconds = unixSeconds(modified);
}

ListedItem listedItemOf(const FILE_FULL_DIR_INFO& record, std::string* name, ItemStat* st) {
  *name = narrow(std::wstring_view(record.FileName, record.FileNameLength / sizeof(wchar_t)));
  DWORD attributes = record.FileAttributes;
  FILETIME modified{static_cast<DWORD>(record.LastWriteTime.LowPart),
                    static_cast<DWORD>(record.LastWriteTime.HighPart)};
  fillStat(attributes, static_cast<std::uint64_t>(record.EndOfFile.QuadPart), modified, st);
  // The directory entry's figures may be stale (a hard link's other names
  // are not updated) and do not say how many names the file has: the scan
  // asks the file itself, and these stay when it cannot.
  st->allocated = record.AllocationSize.QuadPart;
  st->linkCount = 0;
  ListedItem item;
  item.name = name->c_str();
  item.type = st->type;
  item.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  item.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  // A folder's reparse tag stands where the extended attributes' size would.
  item.folderLink = st->type == ListedType::Folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                    (record.EaSize == IO_REPARSE_TAG_MOUNT_POINT || record.EaSize == IO_REPARSE_TAG_SYMLINK);
  item.stat = st->type == ListedType::Folder ? nullptr : st;
  return item;
}

}  // namespace platform::win32
