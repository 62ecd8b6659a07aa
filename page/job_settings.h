#pragma once

#include <string_view>

#include "snapshot/snapshot_settings.h"

// Prepares a job's settings before the worker starts, as every start of a
// job needs it (window and command line alike):
// - rootFolder becomes a full path (relative to the current folder, "." and
//   ".." and doubled "/" folded) without a trailing "/", the root "/" kept;
// - when linkFiles is set, a link root beginning with "http" (any case) ends
//   with "/", an absolute path (one leading "/") ends with "/", a drive form
//   ("X:...") ends with "\"; other link roots stay as they are.
void normaliseJobSettings(SnapshotSettings& settings);

// Whether a link root must be refused. A root that begins with a URL scheme
// (letters, then ":"; a drive letter is a path) must name one that opens a
// file: file, http, https, smb or ftp. Any other scheme (javascript:, data:)
// would make every file link run or show something else.
bool isRefusedLinkRoot(std::string_view linkRoot);
