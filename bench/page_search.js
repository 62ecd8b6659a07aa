#!/usr/bin/env node
'use strict';
// Search and export benchmark of the viewer, on a synthetic snapshot of
// 1,000,000 files (default) in 11,102 folders with realistic names (photos,
// documents, music, archives, some with "&"), plus one folder of 10,000 files,
// written with the built template and opened in each browser engine in turn.
//
// Prints, the engines side by side, from the page's own timing marks: building
// the search index, the match step of a substring query, of "*.jpg", of a "?"
// pattern and of a query with no match (each over every name). Each comes as
// a ratio against a bare indexOf loop over as many lower-case names in the
// same page and run.
//
// Then, from the action until the first rows are painted: searches of about
// 10,000, 100,000 and 200,000 results ("tom & jerry", "report ", ".jpg"),
// sorting the 200,000 results by each column, opening their export, and
// going back to the folder; the frames a second while scrolling the results;
// the export text of 100,000 items in each format (against JSON.stringify of
// as many objects); and the JS heap. References of the same page and run:
// one 100-row table built and painted, 100,000 numbers sorted.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_search.js [--engine=NAME,...] [FILES]
//   (each browser engine in turn, default every one installed)
//   (the template must be built: cmake --build build --target lumenfold_template)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const {
  benchEngines, inEachEngine, Figures, SideBySide, clickSelector, clickHeading, headingSortedAgain, timeUntilPainted,
  scrollFrames, heapMB, references, formatMB,
} = require('./page_browser');
const { writePage } = require('../tests/browser/support/handmade-page');

const { engines, rest } = benchEngines(process.argv.slice(2));
const fileCount = Number(rest[0] || 1000000);
const bigFolderFiles = 10000;

// Ten kinds, a tenth of the files each: ".jpg" finds a fifth of them,
// "report " a tenth, and "tom & jerry" one in a hundred.
const kinds = [
  (n) => `IMG_${n}.jpg`, (n) => `report ${n}.pdf`, (n) => `notes-${n}.txt`, (n) => `track ${n % 977}.mp3`,
  (n) => `scan_${n}.PNG`, (n) => `data_${n}.csv`, (n) => `Document (${n % 13}).docx`, (n) => `backup-${n}.tar.gz`,
  (n) => `holiday ${n}.jpg`, (n) => `clip ${n}.mov`,
];

function fileName(n) {
  if (n % 100 === 99) return `Tom & Jerry ${n}.mkv`;
  return kinds[n % kinds.length](n);
}

// 100 top folders, 10 below each, 10 below those; the files spread evenly
// over the 11,100 folders, and the big folder directly below the root.
function syntheticTree(count) {
  let next = 0;
  const folders = [];
  const folder = (name) => {
    const f = { name, modified: 1600000000 + folders.length, files: [], folders: [] };
    folders.push(f);
    return f;
  };
  const root = { name: '/bench/root', modified: 1600000000, files: [], folders: [] };
  for (let a = 0; a < 100; a++) {
    const top = folder(`Projects ${a}`);
    root.folders.push(top);
    for (let b = 0; b < 10; b++) {
      const mid = folder(`year ${2000 + b}`);
      top.folders.push(mid);
      for (let c = 0; c < 10; c++) mid.folders.push(folder(`album ${c}`));
    }
  }
  const spread = count - bigFolderFiles;
  for (let i = 0; i < spread; i++) {
    folders[i % folders.length].files.push({ name: fileName(next), size: (next * 7919) % 5000000, modified: 1600000000 + (next % 86400) * 100 });
    next++;
  }
  const big = { name: 'big', modified: 1600000000, files: [], folders: [] };
  for (let i = 0; i < bigFolderFiles; i++, next++) {
    big.files.push({ name: fileName(next), size: (next * 104729) % 3000000, modified: 1600000000 + i });
  }
  root.folders.push(big);
  return root;
}

// Measures one engine; returns its Figures.
async function measure(browser, file) {
  {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    page.setDefaultTimeout(300000);
    await page.goto(pathToFileURL(file).href, { timeout: 300000 });
    await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');

    const lastMeasure = (name) => page.evaluate((n) => {
      const all = performance.getEntriesByName(n);
      return all.length ? all[all.length - 1].duration : NaN;
    }, name);

    // A search through the box as the user runs it with Enter: the action
    // until its first rows are painted.
    const renders = () => page.evaluate(() => performance.getEntriesByName('lumenfold:search-render').length);
    async function runQuery(query) {
      const ms = await timeUntilPainted(page, `
        const box = document.getElementById('search_text');
        box.value = arg.query;
        box.dispatchEvent(new Event('input', { bubbles: true }));
        const enter = new KeyboardEvent('keypress', { key: 'Enter', bubbles: true, cancelable: true });
        Object.defineProperty(enter, 'keyCode', { get: () => 13 });
        box.dispatchEvent(enter);`,
      "performance.getEntriesByName('lumenfold:search-render').length > arg.renders", { query, renders: await renders() });
      return {
        ms,
        match: await lastMeasure('lumenfold:search-match'),
        rows: await page.evaluate(() => Number(/(\d+) file/.exec(document.getElementById('list_footer_info_label').textContent)[1]) +
            Number(/(\d+) folder/.exec(document.getElementById('list_footer_info_label').textContent)[1])),
      };
    }

    // The references: the least any search or export over as many items costs.
    const names = fileCount + 11101;  // every folder but the root, and every file
    const reference = await page.evaluate((count) => {
      const lower = Array.from({ length: count }, (_, i) => `img_${i}.jpg`);
      let hits = 0;
      const scanAll = () => { for (let i = 0; i < lower.length; i++) if (lower[i].indexOf('qqqq') !== -1) hits++; };
      scanAll();  // the first pass flattens the new strings
      let t = performance.now();
      scanAll();
      const scan = performance.now() - t;
      const items = Array.from({ length: 100000 }, (_, i) => ({ name: `IMG_${i}.jpg`, path: '/bench/root/x', type: 'file', size: i, date: '1600000000' }));
      items.slice(0, 1000).map((o) => JSON.stringify(o));
      t = performance.now();
      const text = items.map((o) => JSON.stringify(o)).join(',\n');
      const stringify = performance.now() - t;
      return { scan, stringify, hits, length: text.length };
    }, names);
    const refs = await references(page);

    const ms = (v) => `${v.toFixed(0)} ms`;
    const f = new Figures()
      .heading('references:')
      .add(`  indexOf over ${names} names`, ms(reference.scan))
      .add('  JSON.stringify of 100,000 objects', ms(reference.stringify))
      .add('  one 100-row table built and painted', ms(refs.table100))
      .add('  100,000 numbers sorted', ms(refs.sort100k))
      .heading('from the page\'s own timing marks (× the indexOf reference):');
    const report = (label, value, ref, goal) => {
      f.add(`${label}${goal ? ` (goal ≤ ${goal} ms)` : ''}`, `${ms(value)}${ref ? ` ×${(value / ref).toFixed(1)}` : ''}`);
    };

    const first = await runQuery('qqqq none');
    report('  search index, built on the first search', await lastMeasure('lumenfold:search-index'), reference.scan, 1000);
    report('    first query, no match (match step)', first.match, reference.scan, 100);
    const substring = await runQuery('report 12');
    report(`  substring "report 12" (${substring.rows} rows, match)`, substring.match, reference.scan, 100);
    const pattern = await runQuery('img_?2?4*');
    report(`  "img_?2?4*" (${pattern.rows} rows, match)`, pattern.match, reference.scan, 100);
    const mode = await runQuery('>>album 9');
    report(`  ">>album 9" from the root (${mode.rows} rows, match)`, mode.match, reference.scan, 100);
    const none = await runQuery('zzz no such name');
    report('  no match (match)', none.match, reference.scan, 100);
    const star = await runQuery('*.jpg');
    report(`  "*.jpg" (${star.rows} rows, match)`, star.match, reference.scan, 100);

    f.heading('from the action until the first rows are painted:');
    for (const query of ['tom & jerry', 'report ', '.jpg']) {
      const r = await runQuery(query);
      report(`  search "${query}": ${r.rows} results`, r.ms, null, 300);
    }
    for (const [label, heading] of [['Name', 'Name'], ['Name again', 'Name'], ['Folder', 'Folder'], ['Size', 'Size'],
      ['Modified', 'Modified']]) {
      report(`  sorting them by ${label}`, await timeUntilPainted(page, clickHeading, headingSortedAgain, heading), null, 300);
      f.add(`    ${label}: its keys (made once a column) + its order`,
        `${ms(await lastMeasure('lumenfold:sort-keys'))} + ${ms(await lastMeasure('lumenfold:sort-order'))}`);
    }
    const scrolled = await scrollFrames(page, 2000);
    f.add('  scrolling them: frames a second (goal ≥ 30)', scrolled.fps.toFixed(0))
      .add('    longest frame', ms(scrolled.longest))
      .add('    rows in the document', scrolled.rowsDrawn);
    report('  opening their export', await timeUntilPainted(page, clickSelector,
        "getComputedStyle(document.getElementById('export_lightbox')).display !== 'none' && document.getElementById('export_text').value.length > 0",
        '#list_footer_open_export'), null, 300);
    // Pages with the short text box fill it with the beginning only.
    const preview = await lastMeasure('lumenfold:export-preview');
    if (Number.isNaN(preview)) report('    its text (plain, all of it)', await lastMeasure('lumenfold:export-text'));
    else report('    its text box (the beginning of the text)', preview);
    const resultsHeap = await heapMB(page);
    f.add('  JS heap with them shown and exported (goal ≤ 1024 MB)', formatMB(resultsHeap));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('export_lightbox')).display === 'none');
    report('  back to the folder (emptying the box)', await timeUntilPainted(page, `
        const box = document.getElementById('search_text');
        box.value = '';
        const enter = new KeyboardEvent('keypress', { key: 'Enter', bubbles: true, cancelable: true });
        Object.defineProperty(enter, 'keyCode', { get: () => 13 });
        box.dispatchEvent(enter);`, "!document.getElementById('list_header').textContent.startsWith('Search')"), null, 300);

    // The whole export text of the ".jpg" results, in each format, as Save
    // makes it (where the page builds it for the text box already, as pages
    // before the short text box do, that is the figure), scaled to 100,000 items.
    await runQuery('*.jpg');
    await page.click('#list_footer_open_export');
    const exportOf = async (selector) => {
      await page.click(selector);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export_save')]);
      await download.delete();
      return lastMeasure('lumenfold:export-text');
    };
    await page.click('#export_checkbox_json');
    for (const c of ['path', 'type', 'size', 'date']) await page.click(`#export_checkbox_col_${c}`);
    const scale = 100000 / star.rows;
    const plain = await exportOf('#export_checkbox_plain');
    const json = await exportOf('#export_checkbox_json');
    const csv = await exportOf('#export_checkbox_csv');
    f.heading(`the whole export text of the ${star.rows} items, per 100,000 (× the JSON.stringify reference):`);
    report('  plain', plain * scale, reference.stringify, 1000);
    report('  JSON, all fields', json * scale, reference.stringify, 1000);
    report('  CSV, all fields', csv * scale, reference.stringify, 1000);
    await context.close();
    return f;
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-bench-search-'));
  try {
    const file = writePage(path.join(dir, 'search.html'), syntheticTree(fileCount));
    const results = await inEachEngine(engines, (browser) => measure(browser, file));
    new SideBySide(results).figures((f) => f).print(`page: ${fileCount} files, ${(fs.statSync(file).size / 1048576).toFixed(0)} MiB`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
