#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "page/page_settings.h"
#include "page/placeholders.h"
#include "platform/output_file.h"
#include "snapshot/job_progress.h"
#include "snapshot/scan_pipeline.h"
#include "snapshot/scan_settings.h"
#include "snapshot/snapshot_totals.h"

// What the page is made from besides the scan and the settings.
struct PageSources {
  // The program that writes the page, as the page names it.
  ProgramInfo program;
  // The template to read; empty means the default location (templateCandidates).
  std::string templatePath;
  // The clock read for "[GEN TIME]" and "[GEN DATE]", in Unix seconds.
  std::function<std::int64_t()> now;
  // Further data blocks, put after the records beside the page's own.
  std::string dataBlocks;
  // The header's totals when the records are not the whole snapshot (the
  // top page of a set made per subtree); else the records' own.
  std::optional<SnapshotTotals> headerTotals;
};

// How writing the page ended.
struct PageWriteResult {
  enum class Outcome : std::uint8_t {
    Written,
    Cancelled,             // the cancel flag was set: nothing written, an older page stays
    TemplateUnreadable,    // no template could be read
    NoDirDataPlaceholder,  // the template has no "[DIR DATA]"
    NotWritten,            // the page could not be written (systemMessage: why); an older page stays
  };
  Outcome outcome = Outcome::NotWritten;
  std::string systemMessage;  // NotWritten: the system's own reason; empty when there is none
  // NotWritten: the step that failed and what became of an older page.
  platform::OutputFailure writeFailure;
};

// Writes the page of a complete scan to page.outputFile: complete, or not at
// all. The scan settings give the root and the exclude patterns the page
// shows. Reports the WritingPage phase and reads the cancel flag through
// progress.
PageWriteResult writePage(const ScanResult& scan, const ScanSettings& scanSettings, const PageSettings& page,
                          const PageSources& sources, JobProgress& progress);

// Where the template is looked for, in order: beside the executable, then in
// the installed data folder (../share/lumenfold/ from the executable).
std::vector<std::string> templateCandidates();
