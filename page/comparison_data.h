#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "page/older_page.h"
#include "snapshot/records.h"

// How the snapshot changed since an earlier page: for the job's summary line.
struct SnapshotChange {
  std::optional<std::int64_t> since;  // the earlier page's generation time, when it has one
  bool shrank = false;                // the total went down
  std::uint64_t bytes = 0;            // by how much (capped at 2^64 - 1)
  // The folder that grew most (its full path as the system has it) and by
  // how much; empty when no folder grew.
  std::string grewMostPath;
  std::uint64_t grewMostBytes = 0;
};

// What a page carries of an earlier snapshot so that it opens compared with
// it: one data block after the records, a script element of type
// application/json with the id compare_base_data, which no browser runs:
//   {"file": the earlier page's file name, "title", "generatedAt" (Unix
//    seconds or null), "folders": one list per folder of the earlier
//    snapshot, in its walk order:
//      ["name*0*time", "bytes of its own files", "subfolder IDs", match,
//       "positions", entry, ...]}
// (the root's own entry holds its whole path, every other folder's its name:
// its path is its parent's and that name)
// match is the ID of the folder of this snapshot at the same place below the
// root (-1 for none); "positions" ("*"-joined) are the places of that
// folder's files that are not in the earlier snapshot as they are now (added
// or changed), and the entries ("name*size*time") are the earlier files that
// are not kept as they are (removed or changed; every file where match is
// -1). Each earlier folder is its match's files but the positions, and the
// entries. Paths and entries are in the records' markup-text form.
struct ComparisonData {
  std::string block;
  SnapshotChange change;
};

// Compares the folders of a finished scan (as the page writes them) with
// the earlier page; fileName is the earlier page's name as the page shows it.
ComparisonData compareWithOlderPage(const std::vector<FolderRecord>& folders, const OlderPage& older,
                                    const std::string& fileName);
