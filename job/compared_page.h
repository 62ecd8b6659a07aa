#pragma once

#include <optional>

#include "job/job_notifier.h"
#include "job/job_settings.h"
#include "page/older_page.h"
#include "page/page_writer.h"
#include "snapshot/scan_pipeline.h"

// The earlier page a job compares its snapshot with (-compare:), read
// before the scan: one that cannot be compared is told through notifier and
// stops the job at once, and it may be the very page this job replaces.
std::optional<OlderPage> readComparedPage(const JobSettings& settings, JobNotifier& notifier);

// The comparison of the finished scan with that page: the summary learns the
// change, and the page carries the data block it opens compared with, when
// the snapshot goes on one page (a set of pages per subtree carries none:
// its folder IDs are each page's own).
void compareWithEarlierPage(const ScanResult& scan, const JobSettings& settings, const OlderPage& older,
                            PageSources& sources, JobSummary& summary);
