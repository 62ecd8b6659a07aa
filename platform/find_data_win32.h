#pragma once

// How the Windows folder listing reads one record of FindFirstFileExW: kept
// apart so that records the test machine cannot make (junctions, links to
// files) can be tested as they are.

#include <windows.h>

#include <cstdint>

#include "platform/fs.h"

namespace platform::win32 {

// A FILETIME (100 ns steps since 1601) as Unix seconds, the fraction
// dropped toward zero, over the whole range a FILETIME holds.
std::int64_t unixSeconds(const FILETIME& time);

// The entry for one listing record. A junction or folder link carries the
// folder attribute and so is a folder, entered like any other; a link to a
// file is a file. Hidden and system are the attributes as the file system
// keeps them. A file's size and time come with the record, so its details
// count as read.
FolderEntry entryFromFindData(const WIN32_FIND_DATAW& found);

// The details in the same terms, from attributes, size and last-write time.
void fillDetails(DWORD attributes, std::uint64_t size, const FILETIME& modified, ItemDetails* details);

}  // namespace platform::win32
