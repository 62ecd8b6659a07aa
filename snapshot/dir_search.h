#pragma once

#include <string>
#include <vector>

#include "snapshot/background_worker.h"

namespace platform {
class FileSystem;
}

// Appends the folders below sDir that the filters let through to lstDirs,
// depth first, each folder directly followed by its own subtree, siblings in
// the order the file system gives them. Reports "正在获取文件夹..." progress
// when the stopwatch says a report is due, returns at once when cancel is
// pending. A folder that cannot be listed, or whose subfolder's attributes
// cannot be read, ends only its own part of the walk: one "ERROR in
// DirSearch():" line on standard output. A folder reached again through a
// link while it is still being walked is listed but not entered.
void DirSearch(const std::string& sDir, std::vector<std::string>& lstDirs, bool skipHidden,
               bool skipSystem, Stopwatch& stopwatch, BackgroundWorker& backgroundWorker);

// The same on a file-system view the caller keeps for the whole job.
void DirSearch(const std::string& sDir, std::vector<std::string>& lstDirs, bool skipHidden,
               bool skipSystem, Stopwatch& stopwatch, BackgroundWorker& backgroundWorker,
               const platform::FileSystem& fs);
