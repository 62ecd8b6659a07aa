#pragma once

#include <optional>
#include <vector>

#include "snapshot/background_worker.h"
#include "snapshot/snap_settings.h"
#include "snapshot/snapped_records.h"

// The scan: walks and sorts the folders below settings.rootFolder (the root
// itself always included), then reads each folder's time and its files'
// names, sizes and times, files in collation order. Gives no result exactly
// when cancel was seen. Unreadable items are noted on standard output and
// kept with what could be read. The folders are read on worker threads, but
// bgWorker is only ever called on the calling thread.
std::optional<std::vector<SnappedFolder>> GetContent(const SnapSettings& settings,
                                                     BackgroundWorker& bgWorker);

// The same, paced by the given stopwatch (restarted at the start).
std::optional<std::vector<SnappedFolder>> GetContent(const SnapSettings& settings,
                                                     BackgroundWorker& bgWorker, Stopwatch stopwatch);
