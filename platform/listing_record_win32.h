#pragma once

// How the Windows folder handles read the records of their directory
// query: kept apart so that records the test machine cannot make
// (junctions, links to files) can be tested as they are.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/folder_handle.h"

namespace platform::win32 {

// A FILETIME (100 ns steps since 1601) as Unix seconds, the fraction
// dropped toward zero, over the whole range a FILETIME holds.
std::int64_t unixSeconds(const FILETIME& time);

// The scan's details from attributes, size and last-write time. A folder,
// junctions and folder links included, is a Folder; everything else a File.
void fillStat(DWORD attributes, std::uint64_t size, const FILETIME& modified, ItemStat* out);

// The item one record of the folder handles' listing stands for: its name
// (put into *name), kind, hidden and system attributes, and, for a file,
// its details (put into *st), which the record holds. A folder's details
// need it opened, for the id its cycle guard compares.
ListedItem listedItemOf(const FILE_FULL_DIR_INFO& record, std::string* name, ItemStat* st);

}  // namespace platform::win32
