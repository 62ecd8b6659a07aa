#pragma once

// How the Windows folder listings read their records (FindFirstFileExW's
// and the folder handles' directory query): kept apart so that records the
// test machine cannot make (junctions, links to files) can be tested as
// they are.

#include <windows.h>

#include <cstdint>

#include <string>

#include "platform/folder_handle.h"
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

// The scan's details from attributes, size and last-write time. A folder,
// junctions and folder links included, is a Folder; everything else a File.
void fillStat(DWORD attributes, std::uint64_t size, const FILETIME& modified, ItemStat* out);

// The item one record of the folder handles' listing stands for: its name
// (put into *name), kind, hidden and system attributes, and, for a file,
// its details (put into *st), which the record holds. A folder's details
// need it opened, for the id its cycle guard compares.
ListedItem listedItemOf(const FILE_FULL_DIR_INFO& record, std::string* name, ItemStat* st);

}  // namespace platform::win32
