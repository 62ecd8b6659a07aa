'use strict';
// Where the space goes, on a page of known sizes, dates and extensions: the
// share and file-count columns of listings and search results, the largest files of a subtree, the
// totals per file type, the search filters, and each view's export, counts
// line and location hash.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { usePageTestFolder } = require('./support/viewer');
const { openClockedPage, search, shown } = require('./support/search-page');

const frame = usePageTestFolder('lumenfold-space-');

const MB = 1024 * 1024;
const startOf2024 = new Date(2024, 0, 1).getTime() / 1000;

// Sizes '' are files whose details could not be read.
const tree = {
  name: '/data',
  modified: startOf2024,
  files: [
    { name: 'exact.bin', size: 100 * MB, modified: startOf2024 - 1 },
    { name: 'over.bin', size: 100 * MB + 1, modified: startOf2024 },
    { name: 'a.JPG', size: 1000, modified: startOf2024 },
    { name: 'README', size: 50, modified: startOf2024 },
    { name: 'lost.jpg', size: '', modified: '' },
  ],
  folders: [
    { name: 'Sub', modified: startOf2024,
      files: [
        { name: 'b.jpg', size: 1000, modified: startOf2024 + 86400 },
        { name: 'c.tar.gz', size: 3000, modified: startOf2024 },
        { name: 'zero.txt', size: 0, modified: startOf2024 },
      ],
      folders: [{ name: 'Deep', modified: startOf2024, files: [{ name: '.bashrc', size: 10, modified: startOf2024 }] }] },
  ],
};
const total = 200 * MB + 1 + 1000 + 50 + 1000 + 3000 + 10;

let pagePath = null;
async function open(hash) {
  pagePath ??= frame.page('space.html', tree);
  const p = await openClockedPage(frame.browser, pagePath, { hash });
  return p;
}

// Rows of the list table as cell texts, the bar's length and tooltip of
// each Share cell, and the Files cell.
async function table(p) {
  return p.$$eval('#files tbody tr', (rows) => rows.map((row) => {
    const share = row.querySelector('td.share');
    const count = row.querySelector('td.count');
    return {
      cells: Array.from(row.cells, (c) => c.textContent.trim()),
      bar: share ? parseFloat(share.style.getPropertyValue('--share')) : null,
      share: share ? share.title : null,
      count: count ? count.textContent : null,
    };
  }));
}

async function exportText(p) {
  await p.click('#list_footer_open_export');
  await p.clock.runFor(1000);
  return p.inputValue('#export_text');
}

// The export of the view as JSON with folders and every column, as shown in
// the box; the box is closed again (its options stay for the next opening).
async function exportJson(p) {
  await p.click('#list_footer_open_export');
  await p.clock.runFor(1000);
  if (!(await p.isChecked('#export_checkbox_json'))) {
    for (const box of ['dirs', 'json', 'col_path', 'col_type', 'col_size', 'col_date']) await p.click(`#export_checkbox_${box}`);
  }
  const text = await p.inputValue('#export_text');
  await p.click('#export_close');
  await p.clock.runFor(1000);
  return JSON.parse(text);
}

test('a folder listing gives each row its share of the folder with a bar as long, and each folder its files', async () => {
  const percent = (size, whole) => `${(100 * size / whole).toFixed(1)}%`;
  const bar = (size, whole) => Number((100 * size / whole).toFixed(1));
  const headings = (p) => p.$$eval('#files thead th', (ths) => ths.map((th) => th.textContent));
  const p = await open();
  assert.deepEqual(await headings(p), ['Name', 'Size', 'Share', 'Files', 'Modified']);
  const byName = Object.fromEntries((await table(p)).map((r) => [r.cells[0], r]));
  const sub = 1000 + 3000 + 10;
  const expected = {
    // name: [size text, share text, bar (percent), files]
    'Sub': ['4 KB', '<0.1%', 0, '4'],
    'over.bin': ['100.0 MB', percent(100 * MB + 1, total), bar(100 * MB + 1, total), ''],
    'exact.bin': ['100.0 MB', '50.0%', 50, ''],
    'README': ['50 bytes', '<0.1%', 0, ''],
    'lost.jpg': ['bytes', '0%', 0, ''],
  };
  for (const [name, [size, share, bar, files]] of Object.entries(expected)) {
    assert.deepEqual([byName[name].cells[1], byName[name].cells[2], byName[name].bar, byName[name].count], [size, share, bar, files], name);
    assert.equal(byName[name].share, `${share} of this folder`, name);
  }
  // One level down the shares are of that folder, and Deep counts its one file.
  await p.click('#files a.folder_link >> text=Sub');
  await p.waitForFunction(() => location.hash === '#/data/Sub');
  const sub2 = Object.fromEntries((await table(p)).map((r) => [r.cells[0], r]));
  assert.deepEqual([sub2['Deep'].cells[2], sub2['Deep'].count, sub2['c.tar.gz'].cells[2]], [percent(10, sub), '1', percent(3000, sub)]);
  // Share sorts as Size does; Files puts the folders first, most files first.
  await p.click('#files thead th >> text=Share');
  assert.deepEqual((await table(p)).map((r) => r.cells[0]), ['c.tar.gz', 'b.jpg', 'Deep', 'zero.txt']);
  await p.click('#files thead th >> text=Files');
  assert.equal((await table(p))[0].cells[0], 'Deep');
  assert.deepEqual(p.pageErrors, []);
});

test('largest files lists the subtree largest first, ties in walk order, unreadable sizes last, and exports it', async () => {
  const p = await open();
  await p.click('#view_largest');
  const view = await shown(p);
  assert.equal(view.rows.map((r) => r.split(' | ')[0]).join(','),
    'over.bin,exact.bin,c.tar.gz,a.JPG,b.jpg,README,.bashrc,zero.txt,lost.jpg');
  assert.equal(view.rows[2], 'c.tar.gz |  data/Sub');
  assert.match(view.header, /Largest files$/);
  assert.equal(view.counts.split(', ')[1].split(' ')[0], '9');
  assert.equal(view.hash, '#largest:/data');
  const text = await exportText(p);
  assert.equal(text.split('\n').filter((l) => l !== '').length, 9);
  assert.deepEqual(p.pageErrors, []);
});

test('file types give counts, totals and the largest file; a row lists its files', async () => {
  const p = await open();
  await p.click('#view_types');
  const rows = (await table(p)).map((r) => r.cells);
  assert.deepEqual(rows, [
    ['bin', '2', '200.0 MB', `${(100 * (200 * MB + 1) / total).toFixed(1)}%`, 'over.bin'],
    ['gz', '1', '3 KB', '<0.1%', 'c.tar.gz'],
    ['jpg', '3', '2 KB', '<0.1%', 'a.JPG'],
    ['(none)', '2', '60 bytes', '<0.1%', 'README'],
    ['txt', '1', '0 bytes', '0%', 'zero.txt'],
  ]);
  assert.match((await shown(p)).counts, /^5 types, 9 files/);
  await p.click('#files a.space_type_link[data-extension="jpg"]');
  assert.deepEqual((await shown(p)).rows.map((r) => r.split(' | ')[0]), ['a.JPG', 'b.jpg', 'lost.jpg']);
  assert.deepEqual(p.pageErrors, []);
});

test('filters in the search box keep each boundary on its side and combine with the name', async () => {
  const p = await open();
  const names = async (query) => {
    await search(p, query);
    return (await shown(p)).rows.map((r) => r.split(' | ')[0].trim()).sort().join(',');
  };
  assert.equal(await names('size>100MB'), 'over.bin');
  assert.equal(await names('size>1k type:folder'), 'Sub');
  assert.equal(await names('size<1k type:file'), '.bashrc,README,a.JPG,b.jpg,zero.txt');
  assert.equal(await names('modified>2024-01-01 .bin'), 'over.bin');
  assert.equal(await names('modified<2024 type:file'), 'exact.bin');
  assert.equal(await names('ext:jpg'), 'a.JPG,b.jpg,lost.jpg');
  assert.equal(await names('ext:gz,bin size>2k'), 'c.tar.gz,exact.bin,over.bin');
  assert.equal(await names('type:folder'), 'Deep,Sub');
  assert.equal(await names('"size>1" x'), '');
  assert.equal(await p.isVisible('#search_error'), false);
  const before = await shown(p);
  await search(p, 'size>12XB');
  assert.match(await p.textContent('#search_error'), /"size>12xb": a size is a number/);
  assert.equal(await p.isVisible('#search_error'), true);
  assert.deepEqual((await shown(p)).rows, before.rows);
  await search(p, 'modified>2024-13-01');
  assert.match(await p.textContent('#search_error'), /a date is written YYYY/);
  assert.deepEqual(p.pageErrors, []);
});

test('search results give shares of the searched folders', async () => {
  const p = await open('/data/Sub');
  const sub = 1000 + 3000 + 10;
  const cases = [
    // [query, { name: share }]
    ['.bin', { 'exact.bin': '50.0%', 'over.bin': '50.0%' }],
    // Below the current folder: shares of its subtree.
    // A size filter finds files, not the folders above them.
    ['>>size<1MB', {
      'b.jpg': `${(100 * 1000 / sub).toFixed(1)}%`,
      'c.tar.gz': `${(100 * 3000 / sub).toFixed(1)}%`,
      'zero.txt': '0%',
      '.bashrc': `${(100 * 10 / sub).toFixed(1)}%`,
    }],
  ];
  for (const [query, expected] of cases) {
    await search(p, query);
    const rows = await table(p);
    assert.deepEqual(Object.fromEntries(rows.map((r) => [r.cells[0], [r.cells[3], r.share]])),
      Object.fromEntries(Object.entries(expected).map(([name, share]) => [name, [share, `${share} of the searched folders`]])),
      query);
  }
  // The text of a Size cell is as without bars.
  assert.equal((await table(p)).find((r) => r.cells[0] === 'c.tar.gz').cells[2], '3 KB');
  assert.deepEqual(p.pageErrors, []);
});

test('the hash holds a search, and the folder it ran in where its results depend on it', async () => {
  const p = await open('/data/Sub');
  const cases = [
    // [query, hash, counts]
    ['ext:jpg', '#search:ext%3Ajpg@/data/Sub', '0 folders (0 bytes), 3 files (2 KB)'],
    ['.bin', '#search:.bin', '0 folders (0 bytes), 2 files (200.0 MB)'],
    ['>>type:folder', '#search:%3E%3Etype%3Afolder@/data/Sub', '1 folder (10 bytes), 0 files (0 bytes)'],
    ['"size>1k"', '#search:%22size%3E1k%22', '0 folders (0 bytes), 0 files (0 bytes)'],
  ];
  for (const [query, hash, counts] of cases) {
    await search(p, query);
    const view = await shown(p);
    assert.equal(view.header, 'Search Results ', query);
    assert.deepEqual([view.hash, view.counts], [hash, counts], query);
  }
  // Emptying the box goes back to the folder, with its hash.
  await search(p, '');
  assert.equal((await shown(p)).hash, '#/data/Sub');
  assert.deepEqual(p.pageErrors, []);
});

test('the export of file types, of one type\'s files and of a filtered search holds what the view shows', async () => {
  const p = await open();
  const day = (seconds) => new Date(seconds * 1000).toISOString();
  await p.click('#view_types');
  // One item per type: the folder, the type's total bytes, no time.
  const types = await exportJson(p);
  assert.deepEqual(types, [
    { name: 'bin', path: '/data', type: 'file', size: 200 * MB + 1, date: '' },
    { name: 'gz', path: '/data', type: 'file', size: 3000, date: '' },
    { name: 'jpg', path: '/data', type: 'file', size: 2000, date: '' },
    { name: '(none)', path: '/data', type: 'file', size: 60, date: '' },
    { name: 'txt', path: '/data', type: 'file', size: 0, date: '' },
  ]);
  // The saved file is the text shown.
  await p.click('#list_footer_open_export');
  await p.clock.runFor(1000);
  const [download] = await Promise.all([p.waitForEvent('download'), p.click('#export_save')]);
  assert.deepEqual(JSON.parse(fs.readFileSync(await download.path(), 'utf8')), types);
  await p.click('#export_close');
  await p.clock.runFor(1000);

  await p.click('#files a.space_type_link[data-extension="jpg"]');
  assert.deepEqual(await exportJson(p), [
    { name: 'a.JPG', path: '/data', type: 'file', size: 1000, date: day(startOf2024) },
    { name: 'b.jpg', path: '/data/Sub', type: 'file', size: 1000, date: day(startOf2024 + 86400) },
    { name: 'lost.jpg', path: '/data', type: 'file', size: null, date: '' },
  ]);

  await search(p, 'ext:gz,bin size>2k');
  assert.deepEqual(await exportJson(p), [
    { name: 'exact.bin', path: '/data', type: 'file', size: 100 * MB, date: day(startOf2024 - 1) },
    { name: 'over.bin', path: '/data', type: 'file', size: 100 * MB + 1, date: day(startOf2024) },
    { name: 'c.tar.gz', path: '/data/Sub', type: 'file', size: 3000, date: day(startOf2024) },
  ]);
  await search(p, 'type:folder size>1k');
  assert.deepEqual(await exportJson(p), [
    { name: 'Sub', path: '/data', type: 'dir', size: 4010, date: day(startOf2024) },
  ]);
  assert.deepEqual(p.pageErrors, []);
});
