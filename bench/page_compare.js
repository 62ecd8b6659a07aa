#!/usr/bin/env node
'use strict';
// Comparison benchmark of the viewer: two synthetic snapshots of the same
// shape (one folder per ten files, ten subfolders per folder), the later one
// with 1% of the files changed, 1% removed and 1% added, written with the
// built template and opened in each browser engine in turn. The later page is
// opened and the earlier file chosen in its Compare control. Prints, per size
// and engine side by side: the
// page's own start-up time (navigation to the first listing drawn) as the
// reference, the time from choosing the file to the summary drawn and its
// ratio to the start-up, the longest stretch the page did not answer during
// the comparison, and the JS heap before and after (Chromium only).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_compare.js [--engine=NAME,...] [FILES ...]
//   (default 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { benchEngines, inEachEngine, SideBySide } = require('./engines');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

// What happens to file number n in the later snapshot.
const fate = (n) => ['changed', 'removed', 'added beside'][n % 100] || 'kept';

// Folders numbered breadth first (parent of k is (k-1)/10), written depth
// first as the snapshot orders them. Returns the counts for the header.
function writeSnapshot(file, fileCount, later, before, after) {
  const folderCount = Math.max(1, Math.floor(fileCount / 10));
  const children = Array.from({ length: folderCount }, () => []);
  for (let k = 1; k < folderCount; k++) children[Math.floor((k - 1) / 10)].push(k);
  const order = [];
  const stack = [0];
  while (stack.length) {
    const k = stack.pop();
    order.push(k);
    for (let i = children[k].length - 1; i >= 0; i--) stack.push(children[k][i]);
  }
  const idOf = new Int32Array(folderCount);
  order.forEach((k, id) => { idOf[k] = id; });

  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, '\uFEFF' + before);
  const paths = new Array(folderCount);
  let chunk = '';
  let totalSize = 0;
  let files = 0;
  let fileNo = 0;
  const entry = (name, size) => `"${name}*${size}*${1600000000 + (size % 86400) * 100}"`;
  for (const k of order) {
    const parent = k === 0 ? -1 : Math.floor((k - 1) / 10);
    paths[k] = k === 0 ? '/bench/root' : `${paths[parent]}/folder ${k}`;
    const fields = [`"${paths[k]}*0*1600000000"`];
    let bytes = 0;
    const add = (name, size) => {
      fields.push(entry(name, size));
      bytes += size;
      files++;
    };
    for (let i = 0; i < 10 && fileNo < fileCount; i++, fileNo++) {
      const size = (fileNo * 7919) % 5000000;
      const what = later ? fate(fileNo) : 'kept';
      if (what === 'removed') continue;
      add(`file_${fileNo}.dat`, what === 'changed' ? size + 1 : size);
      if (what === 'added beside') add(`file_${fileNo}_new.dat`, size);
    }
    totalSize += bytes;
    fields.push(String(bytes), `"${children[k].map((c) => idOf[c]).join('*')}"`);
    chunk += `D.p([${fields.join(',')}])\n`;
    if (chunk.length > 1 << 20) { fs.writeSync(fd, chunk); chunk = ''; }
  }
  fs.writeSync(fd, chunk + after);
  fs.closeSync(fd);
  return { folders: folderCount, files, totalSize };
}

function writePage(file, fileCount, later) {
  const counts = writeSnapshot(file, fileCount, later, '', '');
  const values = placeholderValues({ title: later ? 'Tuesday' : 'Monday', generatedAt: later ? 1700086400 : 1700000000,
    numFiles: counts.files, numDirs: counts.folders, totalSize: counts.totalSize, sourceRoot: '/bench/root' });
  const [before, after] = splitTemplate(fillPlaceholders(readTemplate(), values));
  writeSnapshot(file, fileCount, later, before, after);
  return file;
}

async function heapMB(page) {
  const bytes = await page.heapSize();
  return bytes === null ? null : bytes / (1024 * 1024);
}

async function measure(browser, fileCount, earlier, later) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      setTimeout(() => requestAnimationFrame(() => setTimeout(() => { window.benchShown = performance.now(); })));
    });
  });
  await page.goto(pathToFileURL(later).href, { timeout: 120000 });
  await page.waitForFunction(() => window.benchShown !== undefined, null, { timeout: 120000 });
  const startUp = await page.evaluate(() => window.benchShown);
  const heapBefore = await heapMB(page);

  // The clock starts when the input reports the chosen file and stops at the
  // first frame after the summary is written; a timer meanwhile records the
  // longest gap between two of its ticks.
  await page.evaluate(() => {
    const bench = window.bench = { gap: 0 };
    document.addEventListener('change', () => {
      bench.chosen = performance.now();
      let last = bench.chosen;
      bench.ticker = setInterval(() => {
        const now = performance.now();
        bench.gap = Math.max(bench.gap, now - last);
        last = now;
      }, 10);
    }, true);
    new MutationObserver(() => {
      if (document.getElementById('compare_summary').textContent === '' || bench.shown) return;
      requestAnimationFrame(() => setTimeout(() => {
        bench.shown = performance.now();
        clearInterval(bench.ticker);
      }));
    }).observe(document.getElementById('compare_summary'), { childList: true, characterData: true, subtree: true });
  });
  await page.setInputFiles('#compare_file', earlier);
  await page.waitForFunction(() => window.bench.shown !== undefined, null, { timeout: 300000 });
  const run = await page.evaluate(() => ({ ms: window.bench.shown - window.bench.chosen, gap: window.bench.gap,
    summary: document.getElementById('compare_summary').textContent }));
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
