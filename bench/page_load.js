#!/usr/bin/env node
'use strict';
// Page-load benchmark of the viewer: synthetic snapshots of 10,000 / 100,000 /
// 1,000,000 files (one folder per ten files, ten subfolders per folder, plus
// one folder of 100,000 files) written with the built template, opened in
// each browser engine in turn (--engine=NAME,... picks some). Prints, per
// size, the engines side by side: the start-up, from navigation to the first
// listing drawn, split into the document read (its scripts run, mostly the
// records) and the viewer's own start-up (the ready handlers); the same for a
// reference page that only runs the records (the ratio is the viewer's own
// cost), each the median of several runs that take turns with each other; the
// time from a click until the first rows are painted for opening the folder
// of 100,000 files and for sorting it by each column; the frames a second
// while scrolling it; the slowest ordinary click, the JS heap (Chromium
// alone tells it) and the tab's memory as the system sees it (every engine).
// The references of the same page and run: building one table of 100 rows,
// and sorting 100,000 numbers. Any count of files can be asked for (say
// 5000000 or 10000000: some 250 and 500 MB of page, written in the system's
// temporary folder and removed afterwards).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_load.js [--engine=NAME,...] [--runs=N]
//       [--baseline=TEMPLATE.html] [FILES | PAGE.html ...]
//   (default 10000 100000 1000000, 3 runs; the template must be built). A
//   PAGE.html argument, such as lumenfold's page of a tree made by
//   lumenfold_bench_tree, is measured as it is, without the folder of 100,000
//   files. --baseline puts the same records into another template too (say,
//   the template.html of an earlier build) and takes its start-up in the same
//   runs, so that a change of the start-up is seen under the same load.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  benchEngines, inEachEngine, Figures, SideBySide, openTimed, startUpRuns, clickSelector, clickTreeTitle, clickHeading,
  headingSortedAgain, timeUntilNextFrame, timeUntilPainted, scrollFrames, heapMB, tabMemoryMB, references, formatMB,
} = require('./page_browser');
const { writeRecords, writeSyntheticPage } = require('./synthetic_pages');

const bigFolderFiles = 100000;

// A page that only runs the records and then writes one line.
function referencePage(records) {
  return '<!DOCTYPE HTML><html><head><script>"use strict";var dirs=[];var D=dirs;D.p=D.push;\n' +
    records + 'delete D.p;document.addEventListener("DOMContentLoaded",function(){' +
    'document.body.textContent=dirs.length+" folders";});</script></head><body></body></html>';
}

function pages(dir, fileCount, baseline) {
  const shape = { files: fileCount, bigFolderFiles };
  const viewer = path.join(dir, `viewer-${fileCount}.html`);
  const counts = writeSyntheticPage(viewer, shape);
  const reference = path.join(dir, `reference-${fileCount}.html`);
  writeRecords(reference, shape, ...referencePage('\0').split('\0'));
  const made = { viewer, reference, counts, bytes: fs.statSync(viewer).size };
  if (baseline) {
    made.baseline = path.join(dir, `baseline-${fileCount}.html`);
    // As the older writer that went with it wrote the records: in one script.
    writeSyntheticPage(made.baseline, shape, {}, fs.readFileSync(baseline, 'utf8'), { scriptBlocks: false });
  }
  return made;
}

// The folder of 100,000 files: shown, sorted by each column (Name is
// clicked twice, the other way round the second time), scrolled.
async function bigFolder(page) {
  const result = {};
  result['show the folder'] = await timeUntilPainted(page, clickTreeTitle,
      "document.getElementById('list_header').textContent.endsWith('big') && document.querySelector('#files tbody tr') !== null", 'big');
  for (const [label, heading] of [['Name', 'Name'], ['Name again (the other way)', 'Name'], ['Size', 'Size'], ['Modified', 'Modified']]) {
    result[`sort it by ${label}`] = await timeUntilPainted(page, clickHeading, headingSortedAgain, heading);
  }
  const scrolled = await scrollFrames(page, 2000);
  return { times: result, scrolled, heap: await heapMB(page) };
}

// Clicks that every page has: the first branch of the tree opened, its
// folder shown, sorted, and the root shown again.
async function ordinaryClicks(page) {
  const firstBranch = '#treeview li[aria-level="2"] span.dynatree-has-children';
  return {
    'expand a folder in the tree': await timeUntilNextFrame(page, clickSelector, `${firstBranch} .dynatree-expander`),
    'show that folder': await timeUntilNextFrame(page, clickSelector, `${firstBranch} a.dynatree-title`),
    'sort it by size': await timeUntilNextFrame(page, clickHeading, 'Size'),
    'back to the root (breadcrumb)': await timeUntilNextFrame(page, clickSelector, '#list_header a.folder_link'),
  };
}

async function measure(browser, made, runs) {
  const opened = { viewer: made.viewer, reference: made.reference };
  if (made.baseline) opened.baseline = made.baseline;
  const startUp = await startUpRuns(browser, opened, runs);
  const viewer = await openTimed(browser, made.viewer);
  const page = viewer.page;
  const clicks = await ordinaryClicks(page);
  const big = made.counts.bigId === undefined ? null : await bigFolder(page);
  const refs = await references(page);
  const heap = await heapMB(page);
  const memory = tabMemoryMB();
  const counts = await page.evaluate(() => ({ folders: dirs.length,
    files: dirs.reduce((n, record) => n + record.length - 3, 0) }));
  await viewer.context.close();
  return { counts, startUp, clicks, big, refs, heap, memory };
}

// A page written elsewhere (lumenfold on a generated tree) and its reference,
// the same records in a page that only runs them.
function givenPage(dir, file) {
  const records = fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.startsWith('D.p([') || line === '</script><script>');
  const reference = path.join(dir, `reference-${path.basename(file)}`);
  fs.writeFileSync(reference, referencePage(records.join('\n') + '\n'));
  return { viewer: file, reference, counts: {}, bytes: fs.statSync(file).size };
}

function figures(r, runs) {
  const ms = (v) => `${v.toFixed(0)} ms`;
  const { viewer, reference, baseline } = r.startUp;
  const f = new Figures()
    .heading(`start-up, median of ${runs} runs taking turns:`)
    .add('  first listing drawn', ms(viewer.startUp))
    .add('    the document read (the records)', ms(viewer.records))
    .add("    the viewer's own start-up", ms(viewer.handlers))
    .add('  records alone (reference page)', ms(reference.startUp))
    .add('  ratio to the records alone', (viewer.startUp / reference.startUp).toFixed(2));
  if (baseline) {
    f.add('  baseline template: first listing drawn', ms(baseline.startUp))
      .add('    its document read (the records)', ms(baseline.records))
      .add("    its viewer's own start-up", ms(baseline.handlers))
      .add('  ratio to the baseline', (viewer.startUp / baseline.startUp).toFixed(2));
  }
  f.add('  every run of the first listing', viewer.all.map((v) => v.toFixed(0)).join(' '));
  if (r.big !== null) {
    f.heading(`folder of ${bigFolderFiles} files, from the click to its first rows painted (goal <= 300 ms):`);
    for (const [what, v] of Object.entries(r.big.times)) f.add(`  ${what}`, ms(v));
    f.add('  scrolling it: frames a second (goal >= 30)', r.big.scrolled.fps.toFixed(0))
      .add('    longest frame', ms(r.big.scrolled.longest))
      .add('    rows in the document', r.big.scrolled.rowsDrawn)
      .add('  JS heap with it shown', formatMB(r.big.heap));
  }
  f.heading('references:')
    .add('  one 100-row table built and painted', `${r.refs.table100.toFixed(1)} ms`)
    .add('  100,000 numbers sorted', `${r.refs.sort100k.toFixed(1)} ms`)
    .heading('ordinary clicks, to the next frame:');
  for (const [what, v] of Object.entries(r.clicks)) f.add(`  ${what}`, ms(v));
  f.add('  the slowest', ms(Math.max(...Object.values(r.clicks))))
    .add('JS heap at the end', formatMB(r.heap))
    .add("the tab's memory (resident, its peak)", r.memory === null ? '-' :
      `${r.memory.resident.toFixed(0)} MB, ${r.memory.peak.toFixed(0)} MB`);
  return f;
}

// Splits --runs and --baseline off the arguments.
function options(args) {
  const rest = [];
  let runs = 3;
  let baseline = null;
  for (const arg of args) {
    const m = /^--(runs|baseline)=(.*)$/.exec(arg);
    if (m && m[1] === 'runs') runs = Math.max(1, Number(m[2]));
    else if (m) baseline = path.resolve(m[2]);
    else rest.push(arg);
  }
  return { runs, baseline, rest };
}

async function main() {
  const { engines, rest: engineRest } = benchEngines(process.argv.slice(2));
  const { runs, baseline, rest: args } = options(engineRest);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-load-'));
  try {
    for (const arg of args.length ? args : ['10000', '100000', '1000000']) {
      const made = arg.endsWith('.html') ? givenPage(dir, arg) : pages(dir, Number(arg), baseline);
      const results = await inEachEngine(engines, (browser) => measure(browser, made, runs));
      const counts = Object.values(results)[0].value.counts;
      new SideBySide(results).figures((r) => figures(r, runs)).print(
        `${counts.files} files, ${counts.folders} folders, page ${(made.bytes / 1048576).toFixed(1)} MB` +
        (made.counts.bigId === undefined ? ` (${made.viewer})` : ' (synthetic)'));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
