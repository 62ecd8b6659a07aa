#!/usr/bin/env node
'use strict';
// Benchmark of the list pane's views of where the space goes: a synthetic
// snapshot of 1,000,000 files (one folder per ten files, ten subfolders per
// folder; one file in 250 a video or disk image of 101 MB to 8 GB, the others
// below 5 MB) plus one folder of 100,000 files whose sizes are skewed as in a
// real folder (a few hold most of the bytes), written with the built template
// and opened in each browser engine in turn (--engine=NAME,... picks some).
// Prints, the engines side by side, the page's own figures as the references
// (start-up to the first listing, the listing of the 100,000-file folder,
// sorting 1,000,000 numbers in the same page) next to the time from a click
// (or a search) to the next frame painted, for the largest files and the file
// types of the root, the search size>100MB over the whole snapshot (some
// thousands of files and the folders that hold them), and the treemap of the
// root and of the 100,000-file folder, with the treemap's own part of it
// (layout and markup) and the number of shapes drawn (at most 3,000). The rest
// of a treemap click is the browser setting the listing's table aside, which
// grows with its rows. A page with the size-mode switch is then switched to
// the size on disk (the root listed again: the first use reads every entry's
// size on disk) and its largest files, file types and size filter are timed
// in that mode too.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_views.js [--engine=NAME,...] [FILES]
//   (default 1000000; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  benchEngines, inEachEngine, Figures, SideBySide, openTimed, clickSelector, clickTreeTitle, timeUntilNextFrame,
} = require('./page_browser');
const { writeSyntheticPage } = require('./synthetic_pages');

const bigFolderFiles = 100000;
const extensions = ['jpg', 'txt', 'mp4', 'zip', 'c', 'so', 'dat', 'pdf'];
const shape = (files) => ({ files, bigFolderFiles, bigFolderSizes: 'skewed', largeFileEvery: 250, extensions });

// The page's own part of the last step of that name (a treemap's layout and
// markup put in, a view's gathering of its rows).
const lastStep = (page, name) => page.evaluate((n) => performance.getEntriesByName(n).pop().duration, name);
const treemapWork = (page) => lastStep(page, 'lumenfold:treemap');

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

const chooseSizeOnDisk = "const s = document.getElementById('size_mode'); s.value = 'disk'; s.dispatchEvent(new Event('change'));";
const chooseSizeMode = (mode) => {
  const select = document.getElementById('size_mode');
  select.value = mode;
  select.dispatchEvent(new Event('change'));
};

const shapeCount = (page) => page.evaluate(() => document.querySelectorAll('#treemap rect[data-kind]').length);

async function measure(browser, file) {
  const { page, context, startUp } = await openTimed(browser, file);
  const click = (selector) => timeUntilNextFrame(page, clickSelector, selector);
  const treeClick = (title) => timeUntilNextFrame(page, clickTreeTitle, title);
  const r = { startUp };
  r.sortMillion = await sortReference(page);
  r.largest = await click('#view_largest');
  r.largestWork = await lastStep(page, 'lumenfold:largest-files');
  r.types = await click('#view_types');
  r.typesWork = await lastStep(page, 'lumenfold:file-types');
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
  r.disk = null;
  if (await page.evaluate(() => document.getElementById('size_mode') !== null)) {
    await click('#view_treemap');
    await treeClick('root');
    r.disk = {};
    r.disk.switch = await timeUntilNextFrame(page, chooseSizeOnDisk);
    r.disk.largest = await click('#view_largest');
    r.disk.types = await click('#view_types');
    await treeClick('root');
    r.disk.sizeFilter = await timedSearch(page, 'size>100MB');
    r.disk.sizeFilterRows = await page.evaluate(() => document.getElementById('list_footer_info_label').textContent);
    // Back to the default: an engine that keeps one storage for every
    // context would open the next page on the size on disk.
    await page.evaluate(chooseSizeMode, 'apparent');
  }
  await context.close();
  return r;
}

// The count and the size of one kind in the counts line ("8,874 folders (9.10 TB), 0 files (0 bytes)").
function found(countsLine, kind) {
  const m = new RegExp(`([\\d,]+) ${kind}s? \\(([^)]*)\\)`).exec(countsLine);
  return m ? `${m[1]} (${m[2]})` : countsLine;
}

function figures(r) {
  const ms = (v) => `${v.toFixed(0)} ms`;
  const f = new Figures()
    .add('page start-up (reference)', ms(r.startUp))
    .add(`listing of the ${bigFolderFiles}-file folder (reference)`, ms(r.bigListing))
    .add('sorting 1000000 numbers (reference)', ms(r.sortMillion))
    .heading('from the click (or Enter) to the next frame painted (goal <= 300 ms):')
    .add('  largest files of the root', ms(r.largest))
    .add('  largest files of the root: finding them', ms(r.largestWork))
    .add('  file types of the root', ms(r.types))
    .add('  file types of the root: adding them up', ms(r.typesWork))
    .add('  search size>100MB, first search (index built on the way)', ms(r.sizeFilter))
    .add('  search size>100MB, index built', ms(r.sizeFilterAgain))
    .add('    folders found', found(r.sizeFilterRows, 'folder'))
    .add('    files found', found(r.sizeFilterRows, 'file'))
    .add('  treemap of the root', ms(r.rootMap))
    .add('  treemap of the root: its layout and markup', ms(r.rootWork))
    .add('  treemap of the root: shapes drawn', r.rootShapes)
    .add(`  treemap of the ${bigFolderFiles}-file folder`, ms(r.bigMap))
    .add(`  treemap of the ${bigFolderFiles}-file folder: its layout and markup`, ms(r.bigWork))
    .add(`  treemap of the ${bigFolderFiles}-file folder: shapes drawn`, r.bigShapes);
  if (r.disk) {
    f.heading('in the size on disk (not for a template without the switch):')
      .add('  switching to it, the root listed again', ms(r.disk.switch))
      .add('  largest files of the root, on disk', ms(r.disk.largest))
      .add('  file types of the root, on disk', ms(r.disk.types))
      .add('  search size>100MB on disk, index built', ms(r.disk.sizeFilter))
      .add('    folders found on disk', found(r.disk.sizeFilterRows, 'folder'))
      .add('    files found on disk', found(r.disk.sizeFilterRows, 'file'));
  }
  return f;
}

async function main() {
  const { engines, rest } = benchEngines(process.argv.slice(2));
  const fileCount = Number(rest[0] || 1000000);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-views-'));
  try {
    const file = path.join(dir, 'page.html');
    const counts = writeSyntheticPage(file, shape(fileCount));
    const results = await inEachEngine(engines, (browser) => measure(browser, file));
    new SideBySide(results).figures(figures).print(`${counts.files} files, ${counts.folders} folders, ` +
      `one folder of ${bigFolderFiles} files (synthetic; ${(fs.statSync(file).size / 1048576).toFixed(1)} MB)`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
