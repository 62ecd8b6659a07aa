#!/usr/bin/env node
'use strict';
// Comparison benchmark of the viewer: two synthetic snapshots of the same
// shape (one folder per ten files, ten subfolders per folder), the later one
// with 1% of the files changed, 1% removed and 1% added, written with the
// built template and opened in each browser engine in turn. The later page is
// opened and the earlier file chosen in its Compare control. Prints, per size
// and engine side by side: the page's own start-up time (navigation to the
// first listing drawn) as the reference, the time from choosing the file to
// the summary drawn and its ratio to the start-up, the longest stretch the
// page did not answer during the comparison, and the JS heap before and
// after (Chromium only).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_compare.js [--engine=NAME,...] [FILES ...]
//   (default 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { benchEngines, inEachEngine, SideBySide, openTimed, heapMB, timeChosenFiles } = require('./page_browser');
const { writeSyntheticPage } = require('./synthetic_pages');

// What happens to file number n in the later snapshot.
const fate = (n) => ['changed', 'removed', 'added beside'][n % 100] || 'kept';

function writePage(file, fileCount, later) {
  writeSyntheticPage(file, { files: fileCount, fate: later ? fate : undefined },
    { title: later ? 'Tuesday' : 'Monday', generatedAt: later ? 1700086400 : 1700000000 });
  return file;
}

async function measure(browser, fileCount, earlier, later) {
  const { page, context, startUp } = await openTimed(browser, later);
  const heapBefore = await heapMB(page);

  // The clock starts when the input reports the chosen file and stops at the
  // first frame after the summary is written; a timer meanwhile records the
  // longest gap between two of its ticks.
  const run = await timeChosenFiles(page, earlier, '.');
  const heapAfter = await heapMB(page);
  await context.close();
  return { fileCount, bytes: fs.statSync(earlier).size + fs.statSync(later).size, startUp, run, heapBefore, heapAfter };
}

function report(results) {
  const first = Object.values(results)[0].value;
  const table = new SideBySide(results);
  const ms = (v) => `${v.toFixed(0)} ms`;
  const mb = (v) => (v === null ? null : `${v.toFixed(0)} MB`);
  table.row('page start-up (reference)', (r) => ms(r.startUp));
  table.row('choice to summary drawn (goal <= 3000 ms)', (r) => ms(r.run.ms));
  table.row('  ratio to start-up', (r) => (r.run.ms / r.startUp).toFixed(2));
  table.row('longest unanswered stretch', (r) => ms(r.run.gap));
  table.row('JS heap before', (r) => mb(r.heapBefore));
  table.row('  with the comparison (goal <= 1536 MB)', (r) => mb(r.heapAfter));
  table.print(`${first.fileCount} files in each snapshot, both pages ${(first.bytes / 1048576).toFixed(1)} MB; ` +
    `summary: ${first.run.summary.split(' — ')[0]}`);
}

async function main() {
  const { engines, rest: args } = benchEngines(process.argv.slice(2));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-compare-'));
  try {
    for (const arg of args.length ? args : ['1000000']) {
      const fileCount = Number(arg);
      const earlier = writePage(path.join(dir, `earlier-${fileCount}.html`), fileCount, false);
      const later = writePage(path.join(dir, `later-${fileCount}.html`), fileCount, true);
      report(await inEachEngine(engines, (browser) => measure(browser, fileCount, earlier, later)));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
