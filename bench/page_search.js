#!/usr/bin/env node
'use strict';
// Search and export benchmark of the viewer, on a synthetic snapshot of
// 1,000,000 files (default) in 11,102 folders with realistic names (photos,
// documents, music, archives, some with "&"), plus one folder of 10,000 files,
// written with the built template and opened in headless Chromium.
//
// Prints, from the page's own timing marks: building the search index, the
// match step of a substring query, of "*.jpg", of a "?" pattern and of a query
// with no match (each over every name), drawing the result table; opening the
// export of the 10,000-file folder; and the export text of 100,000 items in
// each format. Each figure also comes as a ratio against a reference measured
// in the same page and run: a bare indexOf loop over as many lower-case names,
// and JSON.stringify of as many plain objects.
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_search.js [FILES]
//   (the template must be built: cmake --build build --target lumenfold_template)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('../tests/browser/support/browser');
const { writePage } = require('../tests/browser/support/handmade-page');

const fileCount = Number(process.argv[2] || 1000000);
const bigFolderFiles = 10000;

const kinds = [
  (n) => `IMG_${n}.jpg`, (n) => `report ${n}.pdf`, (n) => `notes-${n}.txt`, (n) => `track ${n % 977}.mp3`,
  (n) => `scan_${n}.PNG`, (n) => `data_${n}.csv`, (n) => `Document (${n % 13}).docx`, (n) => `backup-${n}.tar.gz`,
];

function fileName(n) {
  if (n % 97 === 0) return `Tom & Jerry ${n}.mkv`;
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

function ms(value) {
  return `${value.toFixed(1).padStart(8)} ms`;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-bench-search-'));
  const file = writePage(path.join(dir, 'search.html'), syntheticTree(fileCount));
  console.log(`page: ${fileCount} files, ${(fs.statSync(file).size / 1048576).toFixed(0)} MiB`);

  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    page.setDefaultTimeout(300000);
    await page.goto(pathToFileURL(file).href, { timeout: 300000 });
    await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');

    const lastMeasure = (name) => page.evaluate((n) => {
      const all = performance.getEntriesByName(n);
      return all.length ? all[all.length - 1].duration : NaN;
    }, name);
    const measureCount = (name) => page.evaluate((n) => performance.getEntriesByName(n).length, name);

    // A search through the box, as the user runs it; resolves when its table is drawn.
    async function runQuery(query) {
      const before = await measureCount('lumenfold:search-render');
      await page.fill('#search_text', query);
      await page.press('#search_text', 'Enter');
      await page.waitForFunction(([n, c]) => performance.getEntriesByName(n).length > c,
          ['lumenfold:search-render', before], { polling: 50 });
      return {
        match: await lastMeasure('lumenfold:search-match'),
        render: await lastMeasure('lumenfold:search-render'),
        rows: await page.evaluate(() => document.querySelectorAll('#files tbody tr').length),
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

    const rows = [];
    const report = (label, value, ref, goal) => {
      rows.push(`${label.padEnd(46)}${ms(value)}${ref ? `   ×${(value / ref).toFixed(1)} of reference` : ''}${goal ? `   (goal ≤ ${goal} ms)` : ''}`);
    };

    const first = await runQuery('qqqq none');
    report('search index, built on the first search', await lastMeasure('lumenfold:search-index'), reference.scan, 1000);
    report('  first query, no match (match step)', first.match, reference.scan, 300);
    const substring = await runQuery('report 12');
    report(`substring "report 12" (${substring.rows} rows, match)`, substring.match, reference.scan, 300);
    report('  drawing its result table', substring.render);
    const pattern = await runQuery('img_?2?4*');
    report(`"img_?2?4*" (${pattern.rows} rows, match)`, pattern.match, reference.scan, 300);
    report('  drawing its result table', pattern.render);
    const mode = await runQuery('>>album 9');
    report(`">>album 9" from the root (${mode.rows} rows, match)`, mode.match, reference.scan, 300);
    const none = await runQuery('zzz no such name');
    report('no match (match)', none.match, reference.scan, 300);
    const jpg = await runQuery('*.jpg');
    report(`"*.jpg" (${jpg.rows} rows, match)`, jpg.match, reference.scan, 300);
    report('  drawing its result table', jpg.render);

    // Export of the 10,000-file folder: click to the next frame drawn.
    await page.click('#treeview a.dynatree-title >> text="big"');
    await page.waitForFunction(() => document.getElementById('list_header').textContent.endsWith('big'));
    const openTime = await page.evaluate(async () => {
      const start = performance.now();
      document.getElementById('list_footer_open_export').click();
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
      return performance.now() - start;
    });
    report('opening the export of 10,000 files', openTime);
    report('  its text (plain)', await lastMeasure('lumenfold:export-text'));
    await page.keyboard.press('Escape');

    // Export text of the "*.jpg" results, in each format, scaled to 100,000 items.
    await runQuery('*.jpg');
    await page.click('#list_footer_open_export');
    const exportOf = async (selector) => {
      await page.click(selector);
      return lastMeasure('lumenfold:export-text');
    };
    await page.click('#export_checkbox_dirs');
    await page.click('#export_checkbox_json');
    for (const c of ['path', 'type', 'size', 'date']) await page.click(`#export_checkbox_col_${c}`);
    const scale = 100000 / jpg.rows;
    const plain = await exportOf('#export_checkbox_plain');
    const json = await exportOf('#export_checkbox_json');
    const csv = await exportOf('#export_checkbox_csv');
    report(`export text of ${jpg.rows} items, per 100,000: plain`, plain * scale, reference.stringify, 1000);
    report('  JSON, all fields', json * scale, reference.stringify, 1000);
    report('  CSV, all fields', csv * scale, reference.stringify, 1000);
    console.log(`references: indexOf over ${names} names ${ms(reference.scan)}; JSON.stringify of 100,000 objects ${ms(reference.stringify)}`);
    console.log(rows.join('\n'));
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
