#pragma once

#include <vector>

#include "job/job_notifier.h"
#include "job/job_settings.h"
#include "job/split_plan.h"
#include "page/page_writer.h"
#include "snapshot/job_progress.h"
#include "snapshot/scan_pipeline.h"

// The page of a job at settings.page.outputFile, or its set of pages when
// settings.splitAboveFiles asks for one and the snapshot is large enough
// (planSplit); with a split asked for, the pages an earlier run left beside
// it and did not write again go once it is written.
// The summary learns of the subtree pages written.
PageWriteResult writeSnapshotPages(ScanResult& scan, const JobSettings& settings, const PageSources& sources,
                                   JobProgress& progress, JobSummary& summary);

// Writes a snapshot as a set of pages: each planned subtree on a page of its
// own in the folder subtreePageFolder(settings.page.outputFile), then the top
// page at settings.page.outputFile, which holds every other folder, each
// planned subtree's folder as a link to its page with the subtree's totals,
// and the whole snapshot's totals in its header. A subtree page is a
// snapshot page of its own folder, linked back to the top page; its title
// and link root follow from the top page's. Each page is complete or not
// written; the first failure stops the set (subtree pages already written
// stay, the top page is the last written). The folders are lent to each
// page and given back: scan is as it was afterwards.
PageWriteResult writeSplitPages(ScanResult& scan, const JobSettings& settings, const std::vector<SubtreePage>& plan,
                                const PageSources& sources, JobProgress& progress);

// Once a set is written (plan: its subtrees, none for a single page): the
// pages of the folder of subtree pages that it did not write, left by an
// earlier run, are removed, and the folder with them when nothing else is
// in it. Files not ending with ".html" stay.
void removeStaleSubtreePages(const std::string& outputFile, const std::vector<SubtreePage>& plan);
