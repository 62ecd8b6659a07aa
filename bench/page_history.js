#!/usr/bin/env node
'use strict';
// History benchmark of the viewer: 31 synthetic snapshots of one tree of the
// same shape (one folder per ten files, ten subfolders per folder), taken a
// day apart, each with one file in a hundred more beside its files than the
// day before. The newest page is opened and the 30 earlier files are chosen
// at once in its Compare control. Prints per engine, side by side: the page's
// own start-up time (navigation to the first listing drawn) as the
// reference, the time from choosing the files to the history shown and its
// ratio to the start-up, the longest stretch the page did not answer
// meanwhile, and the JS heap before and after (Chromium only).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_history.js [--engine=NAME,...] [FILES [PAGES]]
//   (default 100000 files, 30 earlier pages; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { benchEngines, inEachEngine, SideBySide, openTimed, heapMB } = require('./page_browser');
const { writeSyntheticPage } = require('./synthetic_pages');

const day = 86400;

function writeDay(dir, fileCount, k) {
  const file = path.join(dir, `day-${String(k).padStart(2, '0')}.html`);
  writeSyntheticPage(file, { files: fileCount, fate: (n) => (n % 100 < k ? 'added beside' : 'kept') },
    { title: `Day ${k}`, generatedAt: 1700000000 + k * day });
  return file;
}

async function measure(browser, newest, earlier) {
  const { page, context, startUp } = await openTimed(browser, newest);
  const heapBefore = await heapMB(page);
  // As in the comparison benchmark: the clock runs from the input's change
  // to the first frame after the summary names the history.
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
      if (!/History of/.test(document.getElementById('compare_summary').textContent) || bench.shown) return;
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
  return { startUp, run, heapBefore, heapAfter };
}

async function main() {
  const { engines, rest: args } = benchEngines(process.argv.slice(2));
  const fileCount = Number(args[0] || 100000);
  const pages = Number(args[1] || 30);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-history-'));
  try {
    const earlier = [];
    for (let k = 0; k < pages; k++) earlier.push(writeDay(dir, fileCount, k));
    const newest = writeDay(dir, fileCount, pages);
    const bytes = earlier.reduce((sum, file) => sum + fs.statSync(file).size, 0);
    const results = await inEachEngine(engines, (browser) => measure(browser, newest, earlier));
    const first = Object.values(results)[0].value;
    const table = new SideBySide(results);
    const ms = (v) => `${v.toFixed(0)} ms`;
    const mb = (v) => (v === null ? null : `${v.toFixed(0)} MB`);
    table.row('page start-up (reference)', (r) => ms(r.startUp));
    table.row(`choice of ${pages} pages to history shown (goal <= 10000 ms)`, (r) => ms(r.run.ms));
    table.row('  ratio to start-up', (r) => (r.run.ms / r.startUp).toFixed(2));
    table.row('longest unanswered stretch', (r) => ms(r.run.gap));
    table.row('JS heap before', (r) => mb(r.heapBefore));
    table.row('  with the history', (r) => mb(r.heapAfter));
    table.print(`${fileCount} files in each snapshot, ${pages} earlier pages of ${(bytes / 1048576).toFixed(1)} MB; ` +
      `summary: ${first.run.summary.split(' — ')[0]}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
