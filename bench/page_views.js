#!/usr/bin/env node
'use strict';
// Benchmark of the list pane's views of where the space goes: a synthetic
// snapshot of 1,000,000 files (one folder per ten files, ten subfolders per
// folder) plus one folder of 100,000 files, written with the built template
// and opened in each browser engine in turn (--engine=NAME,... picks some).
// Prints the page's own figures as the references (start-up to the first
// listing, the listing of the 100,000-file folder, sorting 1,000,000 numbers
// in the same page) next to the time from a click (or a search) to the next
// frame painted, for the largest files and the file types of the root, the
// search size>100MB over the whole snapshot, and the treemap of the root and
// of the 100,000-file folder, with the treemap's own part of it (layout and
// markup) and the number of shapes drawn. The rest of a treemap click is the
// browser setting the listing's table aside, which grows with its rows.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_views.js [--engine=NAME,...] [FILES]
//   (default 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { benchEngines, inEachEngine, openTimed, clickSelector, clickTreeTitle, timeUntilNextFrame } = require('./page_browser');
const { writeSyntheticPage } = require('./synthetic_pages');

const bigFolderFiles = 100000;
const extensions = ['jpg', 'txt', 'mp4', 'zip', 'c', 'so', 'dat', 'pdf'];

// The treemap's own work in the last drawing: layout and markup put in.
const treemapWork = (page) => page.evaluate(() => performance.getEntriesByName('lumenfold:treemap').pop().duration);

// A search typed into the box and run with Enter, until the next frame after
// its results are drawn.
async function timedSearch(page, query) {
  return page.evaluate(async (q) => {
    const box = document.getElementById('search_text');
    const header = document.getElementById('list_header');
    const start = performance.now();
    box.value = q;
    const enter = new KeyboardEvent('keypress', { key: 'Enter', bubbles: true, cancelable: true });
    Object.defineProperty(enter, 'keyCode', { get: () => 13 });
    box.dispatchEvent(enter);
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

async function measure(browser, file) {
  const { page, context, startUp } = await openTimed(browser, file);
  const click = (selector) => timeUntilNextFrame(page, clickSelector, selector);
  const treeClick = (title) => timeUntilNextFrame(page, clickTreeTitle, title);
  const r = { startUp };
  r.sortMillion = await sortReference(page);
  r.largest = await click('#view_largest');
  r.types = await click('#view_types');
  r.sizeFilter = await timedSearch(page, 'size>100MB');
  r.sizeFilterRows = await page.evaluate(() => document.getElementById('list_footer_info_label').textContent);
  await treeClick('root');
  r.sizeFilterAgain = await timedSearch(page, 'size>100MB');
  await treeClick('root');
  r.rootMap = await click('#view_treemap');
  r.rootWork = await treemapWork(page);
  r.rootShapes = await shapeCount(page);
  await click('#view_treemap');
  r.bigListing = await treeClick('big');
  r.bigMap = await click('#view_treemap');
  r.bigWork = await treemapWork(page);
  r.bigShapes = await shapeCount(page);
  await context.close();
  return r;
}

function report(r) {
  console.log(`  page start-up (reference)          ${r.startUp.toFixed(0)} ms`);
  console.log(`  listing of the ${bigFolderFiles}-file folder  ${r.bigListing.toFixed(0)} ms`);
  console.log(`  sorting 1000000 numbers (reference) ${r.sortMillion.toFixed(0)} ms`);
  console.log(`  largest files of the root          ${r.largest.toFixed(0)} ms click to paint (goal <= 300 ms)`);
  console.log(`  file types of the root             ${r.types.toFixed(0)} ms click to paint (goal <= 300 ms)`);
  console.log(`  search size>100MB, first search    ${r.sizeFilter.toFixed(0)} ms Enter to paint, index built on the way, ${r.sizeFilterRows}`);
  console.log(`  search size>100MB, index built     ${r.sizeFilterAgain.toFixed(0)} ms Enter to paint (goal <= 300 ms)`);
  console.log(`  treemap of the root                ${r.rootMap.toFixed(0)} ms click to paint (its own work ${r.rootWork.toFixed(0)} ms), ${r.rootShapes} shapes (goal <= 300 ms)`);
  console.log(`  treemap of the ${bigFolderFiles}-file folder  ${r.bigMap.toFixed(0)} ms click to paint (its own work ${r.bigWork.toFixed(0)} ms), ${r.bigShapes} shapes (goal <= 300 ms)`);
}

async function main() {
  const { engines, rest } = benchEngines(process.argv.slice(2));
  const fileCount = Number(rest[0] || 1000000);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-views-'));
  try {
    const file = path.join(dir, 'page.html');
    const counts = writeSyntheticPage(file, { files: fileCount, bigFolderFiles, extensions });
    console.log(`${counts.files} files, ${counts.folders} folders, one folder of ${bigFolderFiles} files (synthetic)`);
    for (const [engine, r] of Object.entries(await inEachEngine(engines, (browser) => measure(browser, file)))) {
      console.log(`== ${engine} ${r.version}`);
      report(r.value);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
