#!/usr/bin/env node
'use strict';
// Page-load benchmark of the viewer: synthetic snapshots of 10,000 / 100,000 /
// 1,000,000 files (one folder per ten files, ten subfolders per folder, plus
// one folder of 10,000 files) written with the built template, opened in
// headless Chromium. Prints, per size: the time from navigation to the first
// listing drawn, the same for a reference page that only runs the records
// (the ratio is the viewer's own start-up cost), the time to show the folder
// of 10,000 files, the slowest ordinary click, and the JS heap.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_load.js [FILES...]
//   (default 10000 100000 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('../tests/browser/support/browser');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

const bigFolderFiles = 10000;

// Folders numbered breadth first (parent of k is (k-1)/10), written depth
// first as the snapshot orders them.
function writeSnapshot(file, fileCount, before, after, reference) {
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
  writeSnapshot(reference, fileCount,
    '<!DOCTYPE HTML><html><head><script>"use strict";var dirs=[];var D=dirs;Array.prototype.p=Array.prototype.push;\n',
    'delete Array.prototype.p;document.addEventListener("DOMContentLoaded",function(){' +
    'document.body.textContent=dirs.length+" folders";});</script></head><body></body></html>');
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

async function heapMB(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  return usedSize / (1024 * 1024);
}

async function measure(browser, dir, fileCount) {
  const made = pages(dir, fileCount);
  const reference = await timeToFirstFrame(browser, made.reference);
  await reference.context.close();
  const viewer = await timeToFirstFrame(browser, made.viewer);
  const page = viewer.page;
  const clickTitle = `document.querySelector('#treeview a.dynatree-title[title]') && 0;
    const link = [...document.querySelectorAll('#treeview a.dynatree-title')].find((a) => a.textContent === arg);
    link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
  const clickExpander = `const link = [...document.querySelectorAll('#treeview a.dynatree-title')].find((a) => a.textContent === arg);
    link.parentElement.querySelector('.dynatree-expander').dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
  const clickSelector = `document.querySelector(arg).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
  const clicks = {
    'expand a folder in the tree': await timed(page, clickExpander, 'folder 1'),
    'show a folder of 10 files': await timed(page, clickTitle, 'folder 1'),
    'sort it by size': await timed(page, clickSelector, '#files thead th:nth-child(2)'),
    'back to the root (breadcrumb)': await timed(page, clickSelector, '#list_header a.folder_link'),
  };
  const bigFolder = await timed(page, clickTitle, 'big');
  const bigSort = await timed(page, clickSelector, '#files thead th:nth-child(1)');
  const heap = await heapMB(page);
  await viewer.context.close();
  return { made, reference: reference.shown, shown: viewer.shown, clicks, bigFolder, bigSort, heap };
}

async function main() {
  const sizes = process.argv.slice(2).map(Number);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-load-'));
  const browser = await launchBrowser();
  try {
    for (const fileCount of sizes.length ? sizes : [10000, 100000, 1000000]) {
      const r = await measure(browser, dir, fileCount);
      const slowest = Object.entries(r.clicks).sort((a, b) => b[1] - a[1])[0];
      console.log(`${r.made.counts.files} files, ${r.made.counts.folders} folders, page ${(r.made.bytes / 1048576).toFixed(1)} MB`);
      console.log(`  first listing drawn   ${r.shown.toFixed(0)} ms  (records alone ${r.reference.toFixed(0)} ms, ratio ${(r.shown / r.reference).toFixed(2)})`);
      console.log(`  folder of 10000 files ${r.bigFolder.toFixed(0)} ms, sorting it by name ${r.bigSort.toFixed(0)} ms`);
      for (const [what, ms] of Object.entries(r.clicks)) console.log(`  ${what.padEnd(30)} ${ms.toFixed(0)} ms`);
      console.log(`  slowest ordinary click ${slowest[1].toFixed(0)} ms (${slowest[0]}); JS heap ${r.heap.toFixed(0)} MB`);
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
