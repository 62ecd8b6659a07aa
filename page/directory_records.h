#pragma once

#include <vector>

#include "page/text_sink.h"
#include "snapshot/job_progress.h"
#include "snapshot/records.h"

enum class RecordsOutcome { Complete, Cancelled, WriteFailed };

// Writes one directory data record line per folder, in list order, the
// first numbered startIndex:
//   D.p(["<path>*0*<modified>","<name>*<size>*<modified>",...,<folder size>,"<subfolder ids>"])
// Records gather in a pending text that goes to writer whenever it exceeds
// 65536 bytes, so pieces end at record boundaries and the whole block is
// never held. Cancel is read after each record; the pending text is then dropped.
RecordsOutcome writeDirectoryRecords(const std::vector<FolderRecord>& content, int startIndex,
                                     TextSink& writer, const JobProgress& progress);
