#pragma once

#include "snapshot/snap_settings.h"

// Prepares a job's settings before the worker starts, as every start of a
// job needs it (window and command line alike):
// - rootFolder becomes a full path (relative to the current folder, "." and
//   ".." and doubled "/" folded) without a trailing "/", the root "/" kept;
// - when linkFiles is set, a link root beginning with "http" (any case) ends
//   with "/", an absolute path (one leading "/") ends with "/", a drive form
//   ("X:...") ends with "\"; other link roots stay as they are.
void NormaliseJobSettings(SnapSettings& settings);
