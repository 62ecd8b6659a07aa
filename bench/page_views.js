#!/usr/bin/env node
'use strict';
// Benchmark of the list pane's views of where the space goes: a synthetic
// snapshot of 1,000,000 files (one folder per ten files, ten subfolders per
// folder) plus one folder of 100,000 files, written with the built template
// and opened in headless Chromium. Prints the page's own figures as the
// references (start-up to the first listing, the listing of the 100,000-file
// folder, sorting 1,000,000 numbers in the same page) next to the time from a
// click (or a search) to the next frame painted, for the largest files and
// the file types of the root, the search size>100MB over the whole snapshot,
// and the treemap of the root and of the 100,000-file folder, with the
// treemap's own part of it (layout and markup) and the number of shapes
// drawn. The rest of a treemap click is the browser setting the listing's
// table aside, which grows with its rows.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_views.js [FILES]
//   (default 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('../tests/browser/support/browser');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

const bigFolderFiles = 100000;

// Folders numbered breadth first (parent of k is (k-1)/10), written depth
// first as the snapshot orders them; the big folder is the root's last.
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
  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, '\uFEFF' + before);
  const paths = new Array(folderCount);
  let chunk = '';
  let totalSize = 0;
  let fileNo = 0;
  const entry = (name, size) => `"${name}*${size}*1600000000"`;
  const extensions = ['jpg', 'txt', 'mp4', 'zip', 'c', 'so', 'dat', 'pdf'];
  for (const k of order) {
    const parent = k === 0 ? -1 : Math.floor((k - 1) / 10);
    paths[k] = k === 0 ? '/bench/root' : `${paths[parent]}/folder ${k}`;
    const fields = [`"${paths[k]}*0*1600000000"`];
    let bytes = 0;
    for (let i = 0; i < 10 && fileNo < fileCount; i++, fileNo++) {
      const size = (fileNo * 7919) % 5000000;
      fields.push(entry(`file_${fileNo}.${extensions[fileNo % extensions.length]}`, size));
      bytes += size;
    }
    totalSize += bytes;
    const subs = children[k].map((c) => idOf[c]);
    if (k === 0) subs.push(folderCount);
    fields.push(String(bytes), `"${subs.join('*')}"`);
    chunk += `D.p([${fields.join(',')}])\n`;
    if (chunk.length > 1 << 20) { fs.writeSync(fd, chunk); chunk = ''; }
  }
  const big = ['"/bench/root/big*0*1600000000"'];
  let bigBytes = 0;
  for (let i = 0; i < bigFolderFiles; i++) {
    const size = (i * 104729) % 3000000;
    big.push(entry(`big_${i}.${extensions[i % extensions.length]}`, size));
    bigBytes += size;
  }
  big.push(String(bigBytes), '""');
  fs.writeSync(fd, chunk + `D.p([${big.join(',')}])\n` + after);
  fs.closeSync(fd);
  return { folders: folderCount + 1, files: fileNo + bigFolderFiles, totalSize: totalSize + bigBytes };
}

function writePage(file, fileCount) {
  const counts = writeSnapshot(file, fileCount, '', '');
  const values = placeholderValues({ numFiles: counts.files, numDirs: counts.folders, totalSize: counts.totalSize,
    sourceRoot: '/bench/root' });
  const [before, after] = splitTemplate(fillPlaceholders(readTemplate(), values));
  writeSnapshot(file, fileCount, before, after);
  return counts;
}

// Runs a click in the page and measures until the next frame is drawn.
async function timedClick(page, selector) {
  return page.evaluate(async (s) => {
    const start = performance.now();
    document.querySelector(s).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - start;
  }, selector);
}

// The treemap's own work in the last drawing: layout and markup put in.
const treemapWork = (page) => page.evaluate(() => performance.getEntriesByName('lumenfold:treemap').pop().duration);

async function timedTreeClick(page, title) {
  return page.evaluate(async (t) => {
    const link = [...document.querySelectorAll('#treeview a.dynatree-title')].find((a) => a.textContent === t);
    const start = performance.now();
    link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - start;
  }, title);
}

// A search typed into the box and run with Enter, until the next frame after
// its results are drawn.
async function timedSearch(page, query) {
  return page.evaluate(async (q) => {
    const box = document.getElementById('search_text');
    const header = document.getElementById('list_header');
    const start = performance.now();
    box.value = q;
    box.dispatchEvent(new KeyboardEvent('keypress', { keyCode: 13, which: 13, key: 'Enter', bubbles: true }));
    await new Promise((resolve) => {
      const check = () => (header.textContent.indexOf('Search Results') === 0 ? resolve() : setTimeout(check, 1));
      check();
    });
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - start;
  }, query);
}

// Sorting 1,000,000 numbers in the page, the reference the views are read against.
const sortReference = (page) => page.evaluate(() => {
  const values = new Float64Array(1000000).map((_, i) => (i * 7919) % 1000003);
  const start = performance.now();
  values.sort();
  return performance.now() - start;
});

const shapeCount = (page) => page.evaluate(() => document.querySelectorAll('#treemap rect[data-kind]').length);

async function main() {
  const fileCount = Number(process.argv[2] || 1000000);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-treemap-'));
  const browser = await launchBrowser();
  try {
    const file = path.join(dir, 'page.html');
    const counts = writePage(file, fileCount);
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        setTimeout(() => requestAnimationFrame(() => setTimeout(() => { window.benchShown = performance.now(); })));
      });
    });
    await page.goto(pathToFileURL(file).href, { timeout: 120000 });
    await page.waitForFunction(() => window.benchShown !== undefined, null, { timeout: 120000 });
    const startUp = await page.evaluate(() => window.benchShown);
    const sortMillion = await sortReference(page);
    const largest = await timedClick(page, '#view_largest');
    const types = await timedClick(page, '#view_types');
    const sizeFilter = await timedSearch(page, 'size>100MB');
    const sizeFilterRows = await page.evaluate(() => document.getElementById('list_footer_info_label').textContent);
    await timedTreeClick(page, 'root');
    const sizeFilterAgain = await timedSearch(page, 'size>100MB');
    await timedTreeClick(page, 'root');
    const rootMap = await timedClick(page, '#view_treemap');
    const rootWork = await treemapWork(page);
    const rootShapes = await shapeCount(page);
    await timedClick(page, '#view_treemap');
    const bigListing = await timedTreeClick(page, 'big');
    const bigMap = await timedClick(page, '#view_treemap');
    const bigWork = await treemapWork(page);
    const bigShapes = await shapeCount(page);
    await context.close();
    console.log(`${counts.files} files, ${counts.folders} folders, one folder of ${bigFolderFiles} files (synthetic)`);
    console.log(`  page start-up (reference)          ${startUp.toFixed(0)} ms`);
    console.log(`  listing of the ${bigFolderFiles}-file folder  ${bigListing.toFixed(0)} ms`);
    console.log(`  sorting 1000000 numbers (reference) ${sortMillion.toFixed(0)} ms`);
    console.log(`  largest files of the root          ${largest.toFixed(0)} ms click to paint (goal <= 300 ms)`);
    console.log(`  file types of the root             ${types.toFixed(0)} ms click to paint (goal <= 300 ms)`);
    console.log(`  search size>100MB, first search    ${sizeFilter.toFixed(0)} ms Enter to paint, index built on the way, ${sizeFilterRows}`);
    console.log(`  search size>100MB, index built     ${sizeFilterAgain.toFixed(0)} ms Enter to paint (goal <= 300 ms)`);
    console.log(`  treemap of the root                ${rootMap.toFixed(0)} ms click to paint (its own work ${rootWork.toFixed(0)} ms), ${rootShapes} shapes (goal <= 300 ms)`);
    console.log(`  treemap of the ${bigFolderFiles}-file folder  ${bigMap.toFixed(0)} ms click to paint (its own work ${bigWork.toFixed(0)} ms), ${bigShapes} shapes (goal <= 300 ms)`);
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
