#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/records.h"

// What a page knows of sizes beyond the records' lengths, as one data block
// put after the records: a script element of type application/json with the
// id size_data, which no browser runs, so a custom template without the code
// that reads it works as before. Its keys:
//   unit         the allocation unit of the default rule: a file of known
//                length s not listed in onDisk takes ceil(s / unit) * unit
//                bytes on disk
//   onDisk       folder ID, file position, bytes on disk, for each file that
//                differs from the default rule (ascending); or instead
//   onDiskDense  one size on disk per file of the snapshot in record order
//                (0 where the length is unknown), whichever is shorter
//   shared       per file with two or more names in the snapshot: its link
//                count, then folder ID and file position of each name (ascending)
//   sameFolder   pairs of folder IDs: a folder kept empty, and the folder it is
// The unit is the one of the usual sizes that leaves the fewest exceptions.
std::string sizeDataBlock(const std::vector<FolderRecord>& folders,
                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sameFolders);
