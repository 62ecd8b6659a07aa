'use strict';
// Sizes a disk-usage user can trust, on hand-made pages with the size facts
// block: a file of several names counts once in every folder and view, in
// the apparent size and the size on disk; the marks of shared and sparse
// files and of folders not entered again; the size-mode switch, kept in the
// hash and in the browser's storage; the export's column of sizes on disk;
// and pages without the block, which open as before.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { usePageTestFolder, openPage, treeEntries, footer, hash } = require('./support/viewer');
const { openClockedPage, search } = require('./support/search-page');
const { pageTextWithSizes } = require('./support/size-facts');

const frame = usePageTestFolder('lumenfold-sizes-');
const unit = 4096;

// File X has names in the root, in A and in B/C (other folders, other
// subtrees), file Y two names in A; big.img is sparse. D is a bind mount of
// the root, not entered again.
function sharedTree() {
  return {
    name: '/data', modified: 1,
    files: [
      { name: 'a.bin', size: 10000, modified: 1, file: 'X', links: 5 },
      { name: 'big.img', size: 10485760, disk: 8192, modified: 1 },
    ],
    folders: [
      { name: 'A', modified: 1, files: [
        { name: 'x1', size: 10000, modified: 1, file: 'X' },
        { name: 'y1', size: 3000, modified: 1, file: 'Y' },
        { name: 'y2', size: 3000, modified: 1, file: 'Y' },
      ] },
      { name: 'B', modified: 1, folders: [
        { name: 'C', modified: 1, files: [
          { name: 'x2', size: 10000, modified: 1, file: 'X' },
          { name: 'z.txt', size: 100, modified: 1 },
        ] },
      ] },
      { name: 'D', modified: 1, sameAs: '/data' },
    ],
  };
}

// What a folder of the tree takes, worked out here from the tree alone:
// every file of its subtree once, by its file key.
function expectedSize(node, mode) {
  const files = new Map();
  (function collect(folder, where) {
    (folder.files ?? []).forEach((file, i) => {
      const bytes = mode === 'apparent' ? file.size : file.disk ?? Math.ceil(file.size / unit) * unit;
      files.set(file.file ?? `${where}/${i}`, bytes);
    });
    for (const child of folder.folders ?? []) collect(child, `${where}/${child.name}`);
  })(node, node.name);
  return [...files.values()].reduce((a, b) => a + b, 0);
}

const childNamed = (node, name) => node.folders.find((f) => f.name === name);

function writeSizesPage(name, tree, options) {
  const file = path.join(frame.dir, name);
  fs.writeFileSync(file, pageTextWithSizes(tree, options));
  return file;
}

async function chooseSizeMode(p, mode) {
  await p.evaluate((m) => {
    const select = document.getElementById('size_mode');
    select.value = m;
    select.dispatchEvent(new Event('change'));
  }, mode);
}

// The listing's rows: the name as linked, the size text and data-sort, and
// the marks' tooltips.
async function sizeRows(p) {
  return p.$$eval('#files tbody tr', (rows) => rows.map((row) => {
    const size = row.querySelector('td.size');
    return {
      name: row.cells[0].querySelector('span.file, span.file_folder').textContent.trim(),
      text: size.textContent,
      bytes: Number(size.getAttribute('data-sort')),
      share: row.querySelector('td.share').textContent,
      marks: Array.from(row.cells[0].querySelectorAll('.size_mark'), (m) => `${m.classList[1]}: ${m.title}`),
    };
  }));
}

const bytesOf = (rows) => Object.fromEntries(rows.map((r) => [r.name, r.bytes]));

async function openFolderLink(p, id) {
  await p.click(`a.folder_link[data-folder="${id}"]`);
  await p.waitForFunction((n) => document.querySelector('#list_header a.folder_link:last-of-type')?.getAttribute('data-folder') === n, String(id));
}

test('folder sizes count each shared file once, in both modes and both forms of the sizes on disk', async () => {
  const tree = sharedTree();
  const [A, B] = ['A', 'B'].map((n) => childNamed(tree, n));
  const C = childNamed(B, 'C');
  for (const dense of [false, true]) {
    const file = writeSizesPage(`shared-${dense}.html`, tree, { sizeFacts: { unit, dense } });
    for (const mode of ['apparent', 'disk']) {
      const what = `${mode}, ${dense ? 'dense' : 'listed'} sizes on disk`;
      const p = await openPage(frame.browser, file);
      assert.deepEqual(p.pageErrors, []);
      if (mode === 'disk') await chooseSizeMode(p, 'disk');
      const disk = (f) => (mode === 'apparent' ? f.size : f.disk ?? Math.ceil(f.size / unit) * unit);
      const root = await sizeRows(p);
      assert.deepEqual(bytesOf(root), {
        A: expectedSize(A, mode), B: expectedSize(B, mode), D: 0,
        'a.bin': disk(tree.files[0]), 'big.img': disk(tree.files[1]),
      }, what);
      // The root's own files and its subfolders together, each file once in each part.
      assert.equal(await footer(p), mode === 'apparent' ? '3 folders (13 KB), 2 files (10.0 MB)' : '3 folders (20 KB), 2 files (20 KB)', what);

      // The header always gives both totals, the exact bytes in its tooltip.
      const total = await p.$eval('#tot_size', (t) => ({ text: t.textContent, title: t.title }));
      const exact = (n) => n.toLocaleString('en-US');
      assert.equal(total.title, `${exact(expectedSize(tree, 'apparent'))} bytes; ${exact(expectedSize(tree, 'disk'))} bytes on disk`);
      assert.match(total.text, /^10\.0 MB, 28 KB on disk$/);

      // The tree's tooltips give the sizes of the mode too.
      await p.click('#treeview a.dynatree-title:text-is("B")');
      assert.deepEqual(bytesOf(await sizeRows(p)), { C: expectedSize(C, mode) }, what);
      await openFolderLink(p, 3);
      assert.deepEqual(bytesOf(await sizeRows(p)), { x2: disk(C.files[0]), 'z.txt': disk(C.files[1]) }, what);
      await p.click('#treeview a.dynatree-title:text-is("A")');
      assert.deepEqual(bytesOf(await sizeRows(p)), Object.fromEntries(A.files.map((f) => [f.name, disk(f)])), what);
      assert.equal(await footer(p), `0 folders (0 bytes), 3 files (${mode === 'apparent' ? '13' : '16'} KB)`, what);
      const tips = Object.fromEntries((await treeEntries(p)).map((e) => [e.title, e.tooltip.split('\n')[0]]));
      const rootRows = Object.fromEntries(root.map((r) => [r.name, r.text]));
      assert.deepEqual([tips.A, tips.B, tips.D], [rootRows.A, rootRows.B, rootRows.D], what);
      // The figures at the tree's right and the shares of the root follow the mode as well.
      const asides = Object.fromEntries(await p.$$eval('#treeview li[role="treeitem"]', (rows) => rows.map((r) =>
        [r.querySelector('a.dynatree-title').textContent, r.querySelector('.dynatree-aside').getAttribute('data-text')])));
      assert.deepEqual([asides.A, asides.B, asides.D], [rootRows.A, rootRows.B, rootRows.D], what);
      const whole = expectedSize(tree, mode);
      const percent = (n) => (n === 0 ? '0%' : n / whole < 0.001 ? '<0.1%' : `${(100 * n / whole).toFixed(1)}%`);
      assert.deepEqual(root.map((r) => r.share), root.map((r) => percent(r.bytes)), what);
      await p.context().close();
    }
  }
});

// A tree of nested folders whose files are, by a fixed pseudo-random
// choice, often further names of earlier files: in the same folder, a
// sibling, an ancestor or another branch; some have sizes on disk of their own.
function linkedTree(seed, folderCount) {
  let state = seed;
  const random = (n) => {  // mulberry32
    state = (state + 0x6D2B79F5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return (((t ^ (t >>> 14)) >>> 0) / 4294967296 * n) | 0;
  };
  const folders = [{ name: '/big', modified: 1, files: [], folders: [] }];
  for (let i = 1; i < folderCount; i++) {
    const folder = { name: `f${i}`, modified: 1, files: [], folders: [] };
    folders[random(i)].folders.push(folder);
    folders.push(folder);
  }
  const files = [];
  for (const folder of folders) {
    for (let k = random(4); k > 0; k--) {
      const earlier = files.length > 0 && random(3) > 0 ? files[random(files.length)] : null;
      const file = earlier ? { ...earlier, name: `n${files.length}` }
        : { name: `n${files.length}`, size: 1 + random(20000), disk: random(5) === 0 ? random(40000) : undefined, file: `k${files.length}`, modified: 1 };
      folder.files.push(file);
      files.push(file);
    }
  }
  return folders[0];
}

test('nested trees with many shared files: every folder, in both modes, counts each of its files once', async () => {
  for (const seed of [7, 1234]) {
    const tree = linkedTree(seed, 80);
    const p = await openPage(frame.browser, writeSizesPage(`linked-${seed}.html`, tree, { sizeFacts: { unit } }));
    const expected = [];
    (function collect(node) {
      for (const child of node.folders) {
        expected.push({ name: child.name, size: expectedSize(child, 'apparent'), sizeOnDisk: expectedSize(child, 'disk') });
        collect(child);
      }
    })(tree);
    assert.ok(expected.filter((f) => f.size > 0).length > 30, 'most folders hold files');
    // Every folder found, with both sizes, as the export writes them.
    await p.fill('#search_text', 'type:folder');
    await p.press('#search_text', 'Enter');
    await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
    await p.click('#list_footer_open_export');
    await p.click('label[for="export_checkbox_files"]');  // folders only
    await p.click('#export_checkbox_json');
    await p.click('#export_checkbox_col_size');
    await p.click('#export_checkbox_col_disk');
    const exported = JSON.parse(await p.inputValue('#export_text'));
    const byName = (list) => [...list].sort((a, b) => (a.name < b.name ? -1 : 1));
    assert.deepEqual(byName(exported), byName(expected), `seed ${seed}`);
    const total = await p.getAttribute('#tot_size', 'title');
    assert.equal(total, `${expectedSize(tree, 'apparent').toLocaleString('en-US')} bytes; ${expectedSize(tree, 'disk').toLocaleString('en-US')} bytes on disk`);
    assert.deepEqual(p.pageErrors, []);
    await p.context().close();
  }
});

test('marks: names of one file, sparse files, folders not entered again; the header notes', async () => {
  const file = writeSizesPage('marks.html', sharedTree(), { sizeFacts: { unit } });
  const p = await openPage(frame.browser, file);
  const rows = Object.fromEntries((await sizeRows(p)).map((r) => [r.name, r.marks]));
  assert.deepEqual(rows, {
    A: [], B: [], D: [],
    'a.bin': ['shared_mark: This file has 3 names in this snapshot (5 on its file system); its bytes count once.'],
    'big.img': ['sparse_mark: Sparse or compressed: 10.0 MB long, 8 KB on disk.'],
  });
  const notes = await p.$$eval('#app_header .scan_note', (n) => n.map((x) => [x.id, x.textContent, x.title]));
  assert.deepEqual(notes, [
    ['shared_files', 'Shared files save 22 KB', '2 files have more than one name here (5 names in all). Each counts its ' +
      'bytes once in every folder that holds its names, 22 KB (28 KB on disk) less than counted by name.'],
    ['same_folders', '1 folder reached twice', 'Kept empty, the same folder as one listed elsewhere:\n  /data/D = /data'],
  ]);

  // The folder not entered again says so in the listing and in the tree, with a link to the real one.
  const sameRow = await p.$eval('#files tbody tr:nth-child(3) td', (td) => td.textContent);
  assert.equal(sameRow, ' D same folder as /data');
  assert.equal(await p.$$eval('#treeview .same_folder_note', (n) => n.map((x) => x.textContent).join()), 'same folder as /data');
  await p.click('#treeview a.dynatree-title:text-is("A")');
  const inA = Object.fromEntries((await sizeRows(p)).map((r) => [r.name, r.marks]));
  assert.deepEqual(inA, {
    x1: ['shared_mark: This file has 3 names in this snapshot (5 on its file system); its bytes count once.'],
    y1: ['shared_mark: This file has 2 names in this snapshot; its bytes count once.'],
    y2: ['shared_mark: This file has 2 names in this snapshot; its bytes count once.'],
  });
  await p.click('#treeview .same_folder_note a.folder_link');
  assert.equal(decodeURIComponent(await hash(p)), '#/data');
  assert.deepEqual((await sizeRows(p)).map((r) => r.name), ['A', 'B', 'D', 'a.bin', 'big.img']);
  await p.click('#files .same_folder_note a.folder_link');
  assert.equal(decodeURIComponent(await hash(p)), '#/data');
  assert.deepEqual(p.pageErrors, []);
});

test('the size mode: kept in the hash and, for every page, in the browser; a hash decides over the stored choice', async () => {
  const first = writeSizesPage('mode-1.html', sharedTree(), { sizeFacts: { unit } });
  const second = writeSizesPage('mode-2.html', sharedTree(), { sizeFacts: { unit } });
  const context = await frame.browser.newContext({ viewport: { width: 1200, height: 800 } });
  // One window goes from page to page, as a reader does.
  const p = await context.newPage();
  p.pageErrors = [];
  p.on('pageerror', (e) => p.pageErrors.push(e));
  const open = async (file, hashText) => {
    await p.goto(pathToFileURL(file).href + (hashText === undefined ? '' : `#${hashText}`));
    await p.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
  };
  const state = () => p.evaluate(() => ({
    mode: document.getElementById('size_mode').value,
    hash: decodeURIComponent(location.hash),
    heading: document.querySelector('#files thead th:nth-child(2)').title,
    first: document.querySelector('#files tbody td.size').getAttribute('data-sort'),
  }));
  const apparentHeading = 'Apparent size (the length of each file); 1 KB here is 1,024 bytes';
  const diskHeading = 'Size on disk (the space the files\' blocks take); 1 KB here is 1,024 bytes';
  await open(first);
  assert.deepEqual(await state(), { mode: 'apparent', hash: '#/data', first: '13000', heading: apparentHeading });
  assert.match(await p.getAttribute('label.size_mode', 'title'), /1 KB here is 1,024 bytes/);
  await chooseSizeMode(p, 'disk');
  assert.deepEqual(await state(), { mode: 'disk', hash: '#ondisk:/data', first: '16384', heading: diskHeading });
  await p.click('#files a.folder_link[data-folder="2"]');
  assert.equal((await state()).hash, '#ondisk:/data/B');

  // Another page opened without a hash takes the stored mode; a hash names its own.
  await open(second);
  assert.deepEqual(await state(), { mode: 'disk', hash: '#ondisk:/data', first: '16384', heading: diskHeading });
  await open(first, '/data/B');
  assert.equal((await state()).mode, 'apparent');
  assert.equal((await state()).first, String(expectedSize(childNamed(childNamed(sharedTree(), 'B'), 'C'), 'apparent')));
  await open(second, 'ondisk:/data/A');
  assert.deepEqual(await state(), { mode: 'disk', hash: '#ondisk:/data/A', first: String(unit * 3), heading: diskHeading });
  // A hash of the mode alone opens the root in that mode.
  await open(first, 'ondisk:');
  assert.deepEqual([(await state()).mode, (await state()).hash], ['disk', '#ondisk:/data']);
  await chooseSizeMode(p, 'apparent');
  assert.equal(await p.evaluate(() => localStorage.getItem('lumenfold.sizeMode')), null, 'the default is not kept');
  await open(second);
  assert.equal((await state()).mode, 'apparent');
  assert.deepEqual(p.pageErrors, []);
  await context.close();
});

test('Back and Forward keep the size mode; switching it adds no step, and a linked search opens in its mode', async () => {
  const file = writeSizesPage('history.html', sharedTree(), { sizeFacts: { unit } });
  const p = await openPage(frame.browser, file);
  const where = () => p.evaluate(() => [decodeURIComponent(location.hash),
    document.querySelector('#files tbody td.size')?.getAttribute('data-sort') ?? null, history.length]);
  const settle = (hashText) => p.waitForFunction((h) => decodeURIComponent(location.hash) === h &&
    document.querySelector('#files tbody td.size') !== null, hashText);
  await openFolderLink(p, 2);
  const [, , steps] = await where();
  await chooseSizeMode(p, 'disk');
  assert.deepEqual(await where(), ['#ondisk:/data/B', String(unit * 4), steps], 'the same view, in the same step');
  await p.evaluate(() => history.back());
  await settle('#ondisk:/data');
  assert.deepEqual((await where()).slice(0, 2), ['#ondisk:/data', String(unit * 4)], 'the root, on disk');
  await p.evaluate(() => history.forward());
  await settle('#ondisk:/data/B');
  assert.deepEqual((await where()).slice(0, 2), ['#ondisk:/data/B', String(unit * 4)]);
  await p.context().close();

  const linked = await openPage(frame.browser, file, { hash: `ondisk:search:${encodeURIComponent('size>11k')}@/data` });
  await linked.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
  assert.deepEqual(await linked.$$eval('#files tbody tr', (rows) => rows.map((r) => r.cells[0].textContent.trim()).sort()),
    ['a.bin', 'x1', 'x2']);
  assert.equal(await linked.inputValue('#size_mode'), 'disk');
  assert.deepEqual([...p.pageErrors, ...linked.pageErrors], []);
});

test('size filters and search totals follow the mode; a file found under several names counts once', async () => {
  const p = await openClockedPage(frame.browser, writeSizesPage('search.html', sharedTree(), { sizeFacts: { unit } }));
  const found = () => p.evaluate(() => ({
    rows: Array.from(document.querySelectorAll('#files tbody tr'), (r) => r.cells[0].textContent.trim() + ' ' +
      r.cells[2].getAttribute('data-sort')).sort(),
    counts: document.getElementById('list_footer_info_label').textContent,
  }));
  await search(p, 'size>11k');
  assert.deepEqual(await found(), { rows: ['big.img 10485760'], counts: '0 folders (0 bytes), 1 file (10.0 MB)' });
  // Switching runs the same search again in the other mode.
  await chooseSizeMode(p, 'disk');
  await p.clock.runFor(2000);
  assert.deepEqual(await found(), { rows: ['a.bin 12288', 'x1 12288', 'x2 12288'], counts: '0 folders (0 bytes), 3 files (12 KB)' });
  assert.equal(await p.inputValue('#search_text'), 'size>11k');
  await search(p, 'size>11k type:folder');
  assert.deepEqual(await found(), { rows: ['A 16384', 'B 16384', 'C 16384'], counts: '3 folders (32 KB), 0 files (0 bytes)' });
  await chooseSizeMode(p, 'apparent');
  await p.clock.runFor(2000);
  assert.deepEqual(await found(), { rows: ['A 13000'], counts: '1 folder (13 KB), 0 files (0 bytes)' });
  await chooseSizeMode(p, 'disk');
  await p.clock.runFor(2000);
  await search(p, 'size<5k x');
  assert.deepEqual((await found()).rows, ['z.txt 4096']);
  await search(p, '>>y');
  assert.deepEqual(await found(), { rows: ['y1 4096', 'y2 4096'], counts: '0 folders (0 bytes), 2 files (4 KB)' });
  assert.equal(await p.evaluate(() => location.hash), `#ondisk:search:${encodeURIComponent('>>y')}@/data`, 'the search, after the mode');
  assert.deepEqual(p.pageErrors, []);
});

test('largest files, file types and the treemap count a shared file once', async () => {
  const tree = sharedTree();
  const p = await openPage(frame.browser, writeSizesPage('views.html', tree, { sizeFacts: { unit } }));
  const typeRows = () => p.$$eval('#files tbody tr', (rows) => rows.map((r) => [r.cells[0].textContent, Number(r.cells[2].getAttribute('data-sort'))]));
  // A shared file's bytes go to the type of its first name met, root first.
  await p.click('#view_types');
  assert.deepEqual(await typeRows(), [['img', 10485760], ['bin', 10000], ['(none)', 3000], ['txt', 100]]);
  await chooseSizeMode(p, 'disk');
  assert.deepEqual(await typeRows(), [['bin', 12288], ['img', 8192], ['(none)', 4096], ['txt', 4096]]);
  assert.match(await footer(p), /^4 types, 7 files \(28 KB\)$/);

  // Every name is listed, marked; the total counts each file once.
  await p.click('#view_largest');
  const largest = await sizeRows(p);
  assert.deepEqual(largest.map((r) => r.name), ['a.bin', 'x1', 'x2', 'big.img', 'y1', 'y2', 'z.txt']);
  assert.deepEqual(largest.map((r) => r.marks.length), [1, 1, 1, 1, 1, 1, 0]);
  assert.equal(await footer(p), '0 folders (0 bytes), 7 files (28 KB)');

  // In the treemap a name whose bytes its folder holds already takes no room.
  await p.click('#treeview a.dynatree-title:text-is("A")');
  await p.click('#view_treemap');
  const shapes = await p.$$eval('#treemap rect[data-kind="file"]', (r) => r.map((s) => s.querySelector('title').textContent));
  assert.deepEqual(shapes, ['x1\n12 KB (75.0% of this folder)', 'y1\n4 KB (25.0% of this folder)']);
  assert.deepEqual(p.pageErrors, []);
});

test('export: the apparent size as before, the size on disk in a column of its own when asked', async () => {
  const p = await openPage(frame.browser, writeSizesPage('export.html', sharedTree(), { sizeFacts: { unit } }));
  await chooseSizeMode(p, 'disk');
  await p.click('#list_footer_open_export');
  await p.click('#export_checkbox_csv');
  await p.click('#export_checkbox_col_size');
  assert.equal(await p.textContent('label[for="export_checkbox_col_disk"]'), 'On disk');
  assert.equal(await p.inputValue('#export_text'),
    '"Name","Size"\n"A","13000"\n"B","10100"\n"D","0"\n"a.bin","10000"\n"big.img","10485760"\n');
  await p.click('#export_checkbox_col_disk');
  assert.equal(await p.inputValue('#export_text'), '"Name","Size","Size on disk"\n"A","13000","16384"\n"B","10100","16384"\n' +
    '"D","0","0"\n"a.bin","10000","12288"\n"big.img","10485760","8192"\n');
  await p.click('#export_checkbox_json');
  assert.equal(await p.inputValue('#export_text'), '[\n{"name":"A","size":13000,"sizeOnDisk":16384},\n' +
    '{"name":"B","size":10100,"sizeOnDisk":16384},\n{"name":"D","size":0,"sizeOnDisk":0},\n' +
    '{"name":"a.bin","size":10000,"sizeOnDisk":12288},\n{"name":"big.img","size":10485760,"sizeOnDisk":8192}\n]');
  // The file types: each type's totals in both modes.
  await p.click('#export_close');
  await p.waitForFunction(() => getComputedStyle(document.getElementById('export_lightbox')).display === 'none');
  await p.click('#view_types');
  await p.click('#list_footer_open_export');
  assert.equal(await p.inputValue('#export_text'), '[\n{"name":"bin","size":10000,"sizeOnDisk":12288},\n' +
    '{"name":"img","size":10485760,"sizeOnDisk":8192},\n{"name":"(none)","size":3000,"sizeOnDisk":4096},\n' +
    '{"name":"txt","size":100,"sizeOnDisk":4096}\n]');
  assert.deepEqual(p.pageErrors, []);
});

test('pages without the size facts open as before: no block, or one that cannot be read', async () => {
  const tree = sharedTree();
  const pages = [
    ['no block', writeSizesPage('old.html', tree, { sizeFacts: false })],
    ['broken block', (() => {
      const file = path.join(frame.dir, 'broken.html');
      const text = pageTextWithSizes(tree, { sizeFacts: { unit } });
      fs.writeFileSync(file, text.replace(/(<script type="application\/json" id="size_data">\{)/, '$1,'));
      return file;
    })()],
  ];
  for (const [what, file] of pages) {
    const p = await openPage(frame.browser, file, { hash: 'ondisk:/data/A' });
    assert.deepEqual(p.pageErrors, [], what);
    assert.equal(await p.$('#size_mode'), null, what);
    assert.equal(await p.$('#export_checkbox_col_disk'), null, what);
    assert.equal(await p.$('.scan_note, .size_mark, .same_folder_note'), null, what);
    assert.deepEqual(await p.$eval('#tot_size', (t) => [t.textContent, t.title]), ['10.0 MB', ''], what);
    assert.deepEqual(bytesOf(await sizeRows(p)), { x1: 10000, y1: 3000, y2: 3000 }, what);
    await p.click('#list_header a.folder_link[data-folder="0"]');
    assert.deepEqual(bytesOf(await sizeRows(p)), { A: 16000, B: 10100, D: 0, 'a.bin': 10000, 'big.img': 10485760 }, what);
    assert.equal(decodeURIComponent(await hash(p)), '#/data', what);
    await p.context().close();
  }
});
