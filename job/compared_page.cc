/*
 * Loads the earlier page into an OlderPage, which the caller keeps through the scan and hands back
 * to have the differences worked out.
 */
#include "job/compared_page.h"

#include <utility>

#include "job/split_plan.h"
#include "page/comparison_data.h"
#include "platform/paths.h"

std::optional<OlderPage> readComparedPage(const JobSettings& settings, JobNotifier& notifier) {
  platform::Result<OlderPage> read = readOlderPage(settings.compareFile);
  if (read) return std::move(read).value();
  notifier.notifyError({JobErrorKind::CompareRefused, read.error(), settings.compareFile, {}});
  return std::nullopt;
}

void compareWithEarlierPage(const ScanResult& scan, const JobSettings& settings, const OlderPage& older,
                            PageSources& sources, JobSummary& summary) {
  ComparisonData compared = compareWithOlderPage(scan.folders, older, platform::lastComponent(settings.compareFile));
  // An empty plan means no split; the block is appended, so whatever dataBlocks already holds
  // stays ahead of it.
  if (planSplit(scan.folders, settings.splitAboveFiles).empty()) sources.dataBlocks += compared.block;
  // Outside the condition, so a split snapshot still reports its change.
  summary.change = compared.change;
}
