#!/usr/bin/env node
'use strict';
// Page-load benchmark of the viewer: synthetic snapshots of 10,000 / 100,000 /
// 1,000,000 files (one folder per ten files, ten subfolders per folder, plus
// one folder of 100,000 files) written with the built template, opened in
// each browser engine in turn (--engine=NAME,... picks some). Prints, per
// size and engine: the time from navigation to the first listing drawn, the
// same for a reference page that only runs the records (the ratio is the
// viewer's own start-up cost); the time from a click until the first rows are
// painted for opening the folder of 100,000 files and for sorting it by each
// column; the frames a second while scrolling it; the slowest ordinary click
// and the JS heap. The references of the same page and run: building one
// table of 100 rows, and sorting 100,000 numbers.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_load.js [--engine=NAME,...] [FILES | PAGE.html ...]
//   (default 10000 100000 1000000; the template must be built). A PAGE.html
//   argument, such as lumenfold's page of a tree made by lumenfold_bench_tree,
//   is measured as it is, without the folder of 100,000 files.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  benchEngines, inEachEngine, openTimed, clickSelector, clickTreeTitle, timeUntilNextFrame, timeUntilPainted, scrollFrames,
  heapMB, references, formatMs, formatMB,
} = require('./page_browser');
const { writeRecords, writeSyntheticPage } = require('./synthetic_pages');

const bigFolderFiles = 100000;

// A page that only runs the records and then writes one line.
function referencePage(records) {
  return '<!DOCTYPE HTML><html><head><script>"use strict";var dirs=[];var D=dirs;D.p=D.push;\n' +
    records + 'delete D.p;document.addEventListener("DOMContentLoaded",function(){' +
    'document.body.textContent=dirs.length+" folders";});</script></head><body></body></html>';
}

function pages(dir, fileCount) {
  const shape = { files: fileCount, bigFolderFiles };
  const viewer = path.join(dir, `viewer-${fileCount}.html`);
  const counts = writeSyntheticPage(viewer, shape);
  const reference = path.join(dir, `reference-${fileCount}.html`);
  writeRecords(reference, shape, ...referencePage('\0').split('\0'));
  return { viewer, reference, counts, bytes: fs.statSync(viewer).size };
}

const headingSorted = (column, cls) => `document.querySelector('#files thead th:nth-child(${column})').classList.contains('${cls}')`;

// The folder of 100,000 files: shown, sorted by each column (the first click
// sorts descending; Name is clicked twice), scrolled.
async function bigFolder(page) {
  const result = {};
  result['show the folder'] = await timeUntilPainted(page, clickTreeTitle,
      "document.getElementById('list_header').textContent.endsWith('big') && document.querySelector('#files tbody tr') !== null", 'big');
  const sorts = [['Name', 1, 'headerSortUp'], ['Name again (ascending)', 1, 'headerSortDown'],
    ['Size', 2, 'headerSortUp'], ['Modified', 3, 'headerSortUp']];
  for (const [label, column, cls] of sorts) {
    result[`sort it by ${label}`] = await timeUntilPainted(page, clickSelector, headingSorted(column, cls),
        `#files thead th:nth-child(${column})`);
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
    'sort it by size': await timeUntilNextFrame(page, clickSelector, '#files thead th:nth-child(2)'),
    'back to the root (breadcrumb)': await timeUntilNextFrame(page, clickSelector, '#list_header a.folder_link'),
  };
}

async function measure(browser, made) {
  const reference = await openTimed(browser, made.reference);
  await reference.context.close();
  const viewer = await openTimed(browser, made.viewer);
  const page = viewer.page;
  const clicks = await ordinaryClicks(page);
  const big = made.counts.bigId === undefined ? null : await bigFolder(page);
  const refs = await references(page);
  const heap = await heapMB(page);
  const counts = await page.evaluate(() => ({ folders: dirs.length,
    files: dirs.reduce((n, record) => n + record.length - 3, 0) }));
  await viewer.context.close();
  return { made, counts, reference: reference.startUp, shown: viewer.startUp, clicks, big, refs, heap };
}

// A page written elsewhere (lumenfold on a generated tree) and its reference,
// the same records in a page that only runs them.
function givenPage(dir, file) {
  const records = fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.startsWith('D.p(['));
  const reference = path.join(dir, `reference-${path.basename(file)}`);
  fs.writeFileSync(reference, referencePage(records.join('\n') + '\n'));
  return { viewer: file, reference, counts: {}, bytes: fs.statSync(file).size };
}

function report(r) {
  console.log(`${r.counts.files} files, ${r.counts.folders} folders, page ${(r.made.bytes / 1048576).toFixed(1)} MB` +
    (r.made.counts.bigId === undefined ? ` (${r.made.viewer})` : ' (synthetic)'));
  console.log(`  first listing drawn   ${r.shown.toFixed(0)} ms  (records alone ${r.reference.toFixed(0)} ms, ratio ${(r.shown / r.reference).toFixed(2)})`);
  if (r.big !== null) {
    console.log(`  folder of ${bigFolderFiles} files, from the click to its first rows painted (goal <= 300 ms):`);
    for (const [what, ms] of Object.entries(r.big.times)) console.log(`    ${what.padEnd(30)} ${formatMs(ms)}`);
    console.log(`    scrolling it: ${r.big.scrolled.fps.toFixed(0)} frames a second (goal >= 30), longest frame ${r.big.scrolled.longest.toFixed(0)} ms, ${r.big.scrolled.rowsDrawn} rows in the document; JS heap ${formatMB(r.big.heap)}`);
  }
  console.log(`  references: one 100-row table built and painted ${r.refs.table100.toFixed(1)} ms; 100,000 numbers sorted ${r.refs.sort100k.toFixed(1)} ms`);
  for (const [what, ms] of Object.entries(r.clicks)) console.log(`  ${what.padEnd(30)} ${ms.toFixed(0)} ms`);
  const slowest = Object.entries(r.clicks).sort((a, b) => b[1] - a[1])[0];
  console.log(`  slowest ordinary click ${slowest[1].toFixed(0)} ms (${slowest[0]}); JS heap ${formatMB(r.heap)}`);
}

async function main() {
  const { engines, rest: args } = benchEngines(process.argv.slice(2));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-load-'));
  try {
    for (const arg of args.length ? args : ['10000', '100000', '1000000']) {
      const made = arg.endsWith('.html') ? givenPage(dir, arg) : pages(dir, Number(arg));
      const results = await inEachEngine(engines, (browser) => measure(browser, made));
      for (const [engine, r] of Object.entries(results)) {
        console.log(`== ${engine} ${r.version}`);
        report(r.value);
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
