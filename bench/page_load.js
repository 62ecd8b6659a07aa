#!/usr/bin/env node
'use strict';
// Page-load benchmark of the viewer: synthetic snapshots of 10,000 / 100,000 /
// 1,000,000 files (one folder per ten files, ten subfolders per folder, plus
// one folder of 100,000 files) written with the built template, opened in
// each browser engine in turn (--engine=NAME,... picks some). Prints, per size and engine: the time from navigation to the first
// listing drawn, the same for a reference page that only runs the records
// (the ratio is the viewer's own start-up cost); the time from a click until
// the first rows are painted for opening the folder of 100,000 files and for
// sorting it by each column; the frames a second while scrolling it; the
// slowest ordinary click and the JS heap. The references of the same page
// and run: building one table of 100 rows, and sorting 100,000 numbers.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_load.js [--engine=NAME,...] [FILES | PAGE.html ...]
//   (default 10000 100000 1000000; the template must be built). A PAGE.html
//   argument, such as lumenfold's page of a tree made by lumenfold_bench_tree,
//   is measured as it is, without the folder of 10,000 files.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { benchEngines, inEachEngine, timeUntilPainted, scrollFrames, heapMB, references, formatMs, formatMB } = require('./page_browser');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

const bigFolderFiles = 100000;

// Folders numbered breadth first (parent of k is (k-1)/10), written depth
// first as the snapshot orders them.
function writeSnapshot(file, fileCount, before, after) {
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
  const bigId = folderCount;  // the big folder: the root's last subfolder

  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, '\uFEFF' + before);
  const paths = new Array(folderCount);
  let chunk = '';
  let totalSize = 0;
  let fileNo = 0;
  const fileRecord = (name, size) => `"${name}*${size}*${1600000000 + (size % 86400) * 100}"`;
  for (const k of order) {
    const parent = k === 0 ? -1 : Math.floor((k - 1) / 10);
    paths[k] = k === 0 ? '/bench/root' : `${paths[parent]}/folder ${k}`;
    const fields = [`"${paths[k]}*0*1600000000"`];
    let bytes = 0;
    for (let i = 0; i < 10 && fileNo < fileCount; i++, fileNo++) {
      const size = (fileNo * 7919) % 5000000;
      fields.push(fileRecord(`file_${fileNo}.dat`, size));
      bytes += size;
    }
    totalSize += bytes;
    const subs = children[k].map((c) => idOf[c]);
    if (k === 0) subs.push(bigId);
    fields.push(String(bytes), `"${subs.join('*')}"`);
    chunk += `D.p([${fields.join(',')}])\n`;
    if (chunk.length > 1 << 20) { fs.writeSync(fd, chunk); chunk = ''; }
  }
  const big = [`"/bench/root/big*0*1600000000"`];
  let bigBytes = 0;
  for (let i = 0; i < bigFolderFiles; i++) {
    const size = (i * 104729) % 3000000;
    big.push(fileRecord(`big_${i}.bin`, size));
    bigBytes += size;
  }
  big.push(String(bigBytes), '""');
  chunk += `D.p([${big.join(',')}])\n`;
  fs.writeSync(fd, chunk);
  fs.writeSync(fd, after);
  fs.closeSync(fd);
  return { folders: folderCount + 1, files: fileNo + bigFolderFiles, totalSize: totalSize + bigBytes, bigId };
}

// A page that only runs the records and then writes one line.
function referencePage(records) {
  return '<!DOCTYPE HTML><html><head><script>"use strict";var dirs=[];var D=dirs;D.p=D.push;\n' +
    records + 'delete D.p;document.addEventListener("DOMContentLoaded",function(){' +
    'document.body.textContent=dirs.length+" folders";});</script></head><body></body></html>';
}

function pages(dir, fileCount) {
  const template = readTemplate();
  const values = (counts) => placeholderValues({ numFiles: counts.files, numDirs: counts.folders,
    totalSize: counts.totalSize, sourceRoot: '/bench/root' });
  // Counts first with a dry run of the shape, so the header carries them.
  const probe = path.join(dir, 'probe.html');
  const counts = writeSnapshot(probe, fileCount, '', '');
  fs.rmSync(probe);
  const [before, after] = splitTemplate(fillPlaceholders(template, values(counts)));
  const viewer = path.join(dir, `viewer-${fileCount}.html`);
  writeSnapshot(viewer, fileCount, before, after);
  const reference = path.join(dir, `reference-${fileCount}.html`);
  writeSnapshot(reference, fileCount, ...referencePage('\0').split('\0'));
  return { viewer, reference, counts, bytes: fs.statSync(viewer).size };
}

// Milliseconds from navigation start to the first frame after the ready handler.
async function timeToFirstFrame(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      setTimeout(() => requestAnimationFrame(() => setTimeout(() => { window.benchShown = performance.now(); })));
    });
  });
  await page.goto(pathToFileURL(file).href, { timeout: 120000 });
  await page.waitForFunction(() => window.benchShown !== undefined, null, { timeout: 120000 });
  const shown = await page.evaluate(() => window.benchShown);
  return { page, context, shown };
}

// Runs an action in the page and measures until the next frame is drawn.
async function timed(page, action, arg) {
  return page.evaluate(async ([source, a]) => {
    const act = new Function('arg', source);  // eslint-disable-line no-new-func
    const start = performance.now();
    act(a);
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - start;
  }, [action, arg]);
}

const clickSelector = `document.querySelector(arg).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
const clickTitle = `const link = [...document.querySelectorAll('#treeview a.dynatree-title')].find((a) => a.textContent === arg);
  link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;

const headingSorted = (column, cls) => `document.querySelector('#files thead th:nth-child(${column})').classList.contains('${cls}')`;

// The folder of 100,000 files: shown, sorted by each column (the first click
// sorts descending; Name is clicked twice), scrolled.
async function bigFolder(page) {
  const result = {};
  result['show the folder'] = await timeUntilPainted(page, clickTitle,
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
    'expand a folder in the tree': await timed(page, clickSelector, `${firstBranch} .dynatree-expander`),
    'show that folder': await timed(page, clickSelector, `${firstBranch} a.dynatree-title`),
    'sort it by size': await timed(page, clickSelector, '#files thead th:nth-child(2)'),
    'back to the root (breadcrumb)': await timed(page, clickSelector, '#list_header a.folder_link'),
  };
}

async function measure(browser, made) {
  const reference = await timeToFirstFrame(browser, made.reference);
  await reference.context.close();
  const viewer = await timeToFirstFrame(browser, made.viewer);
  const page = viewer.page;
  const clicks = await ordinaryClicks(page);
  const big = made.counts.bigId === undefined ? null : await bigFolder(page);
  const refs = await references(page);
  const heap = await heapMB(page);
  const counts = await page.evaluate(() => ({ folders: dirs.length,
    files: dirs.reduce((n, record) => n + record.length - 3, 0) }));
  await viewer.context.close();
  return { made, counts, reference: reference.shown, shown: viewer.shown, clicks, big, refs, heap };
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
