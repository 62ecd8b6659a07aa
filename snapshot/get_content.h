#pragma once

#include "snapshot/background_worker.h"
#include "snapshot/scan_pipeline.h"
#include "snapshot/snap_settings.h"

// The scan: finds the folders below settings.rootFolder (the root itself
// always included) and reads each folder's time and its files' names, sizes
// and times, folders in snapshot order, files in collation order. Progress
// texts go to bgWorker, on the calling thread only; unreadable items are
// noted on standard output and kept with what could be read. The result
// holds records exactly when the scan was complete: not when cancel was
// seen, the root could not be read or a failure ended the scan early.
ScanResult GetContent(const SnapSettings& settings, BackgroundWorker& bgWorker);

// The same, paced by the given stopwatch (restarted at the start).
ScanResult GetContent(const SnapSettings& settings, BackgroundWorker& bgWorker, Stopwatch stopwatch,
                      const ScanHooks& hooks = {});
