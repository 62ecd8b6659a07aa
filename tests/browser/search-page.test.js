'use strict';
// The search box on real pages: when a search runs, the three
// modes, matching, results and counts, and the way back to the folder shown.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { makeTree, snapshot } = require('./support/lumenfold');
const { usePageTestFolder } = require('./support/viewer');
const { openClockedPage, search, shown } = require('./support/search-page');

const shared = usePageTestFolder('lumenfold-search-');

// C:/Data (id 0) with A b (1), Pics (2) > Old (3) > Older (4), and Docs (5).
// Tree sizes: Older 7, Old 308, Pics 2366, Docs 73.
const dataTree = {
  name: 'C:/Data',
  modified: 1589457600,
  files: [
    { name: 'readme.txt', size: 1200, modified: 1589457000 },
    { name: 'x&y.txt', size: 5, modified: 1589457300 },
    { name: 'Photo (1).JPG', size: 100, modified: 1589457300 },
    { name: 'a x.txt', size: 1, modified: 1589457300 },
    { name: 'ax.txt', size: 1, modified: 1589457300 },
  ],
  folders: [
    { name: 'A b', modified: 1589457000 },
    { name: 'Pics', modified: 1589457300, files: [
      { name: 'a.jpg', size: 2048, modified: 1614587415 },
      { name: 'b.jpg', size: '', modified: '' },
      { name: 'c.jpg.bak', size: 10, modified: 1614587415 },
    ], folders: [
      { name: 'Old', modified: 1589457300, files: [
        { name: 'old.jpg', size: 300, modified: 1589457300 },
        { name: 'pics.txt', size: 1, modified: 1589457300 },
      ], folders: [
        { name: 'Older', modified: 1589457300, files: [{ name: 'deep.jpg', size: 7, modified: 1589457300 }] },
      ] },
    ] },
    { name: 'Docs', modified: 1589457300, files: [
      { name: 'notes.txt', size: 50, modified: 1589457300 },
      { name: 'amp notes.txt', size: 20, modified: 1589457300 },
      { name: 'x>b.txt', size: 3, modified: 1589457300 },
    ] },
  ],
};

let dataPageFile;
function dataPage() {
  dataPageFile ??= shared.page('data.html', dataTree);
  return dataPageFile;
}

async function showFolderInTree(page, title) {
  await page.click(`#treeview a.dynatree-title >> text="${title}"`);
  await page.clock.runFor(10);
}

test('matching: substrings, wildcards, literal pattern characters, case, and names as the user reads them', async () => {
  const p = await openClockedPage(shared.browser, dataPage());
  const cases = [
    // [query, rows shown as "name | Folder column", counts line]
    ['*.jpg', ['Photo (1).JPG |  Data', 'a.jpg |  Data\\Pics', 'b.jpg |  Data\\Pics', 'c.jpg.bak |  Data\\Pics',
      'old.jpg |  Data\\Pics\\Old', 'deep.jpg |  Data\\Pics\\Old\\Older'], '0 folders (0 bytes), 6 files (2 KB)'],
    ['a?x', ['a x.txt |  Data'], '0 folders (0 bytes), 1 file (1 byte)'],
    ['(1).', ['Photo (1).JPG |  Data'], null],
    ['o (?).', ['Photo (1).JPG |  Data'], null],
    ['(1)*jpg', ['Photo (1).JPG |  Data'], null],
    ['.*bak', ['c.jpg.bak |  Data\\Pics'], null],
    ['a.j?g', ['a.jpg |  Data\\Pics'], null],
    ['[1]*', [], null],
    ['PHOTO', ['Photo (1).JPG |  Data'], null],
    ['&', ['x&y.txt |  Data'], null],
    ['x&y', ['x&y.txt |  Data'], null],
    ['amp', ['amp notes.txt |  Data\\Docs'], null],
    ['&amp', [], null],
    ['zzz', [], '0 folders (0 bytes), 0 files (0 bytes)'],
    // A folder and its subfolder both found: both tree sizes count.
    ['old', [' Old |  Data\\Pics', ' Older |  Data\\Pics\\Old', 'old.jpg |  Data\\Pics\\Old'],
      '2 folders (308 bytes), 1 file (300 bytes)'],
    ['pic', [' Pics |  Data', 'pics.txt |  Data\\Pics\\Old'], '1 folder (2 KB), 1 file (1 byte)'],
    // The root is never found.
    ['data', [], null],
  ];
  for (const [query, rows, counts] of cases) {
    await search(p, query);
    const view = await shown(p);
    assert.equal(view.header, 'Search Results ', query);
    assert.deepEqual(view.rows, rows, query);
    if (counts) assert.equal(view.counts, counts, query);
  }
  assert.deepEqual(await p.$$eval('#files thead th', (th) => th.map((c) => c.textContent)),
      ['Name', 'Folder', 'Size', 'Share', 'Modified']);
  assert.deepEqual(p.pageErrors, []);
});

test('"*" with Enter finds every folder but the root and every file', async () => {
  const p = await openClockedPage(shared.browser, dataPage());
  await search(p, '*');
  const view = await shown(p);
  assert.equal(view.rows.length, 5 + 14);
  assert.deepEqual(view.rows.slice(0, 5).map((r) => r.split(' | ')[0]), [' A b', ' Pics', ' Old', ' Older', ' Docs']);
  // Folders inside found folders are in those folders' bytes already.
  assert.equal(view.counts, '5 folders (2 KB), 14 files (4 KB)');

  // Sorting as in a listing: first click descending; folders keep their leading space.
  const names = async () => (await shown(p)).rows.map((r) => r.split(' | ')[0]);
  const heading = (i) => p.locator('#files thead th').nth(i);
  await heading(2).click();
  assert.deepEqual((await names()).slice(0, 3), [' Pics', 'a.jpg', 'readme.txt']);
  // A size that could not be read is shown as the listing shows it, not as
  // 0 bytes, and sorts below every size, an empty folder's included.
  const sizeOf = (name) => p.evaluate((n) => Array.from(document.querySelectorAll('#files tbody tr'))
    .find((row) => row.cells[0].textContent === n).cells[2].textContent, name);
  assert.equal(await sizeOf('b.jpg'), ' bytes');
  assert.equal(await sizeOf(' A b'), '0 bytes');
  await heading(2).click();
  assert.deepEqual((await names()).slice(0, 2), ['b.jpg', ' A b']);
  await heading(0).click();
  await heading(0).click();
  assert.deepEqual((await names()).slice(0, 6), [' A b', ' Docs', ' Old', ' Older', ' Pics', 'a x.txt']);
});

test('modes: ">" the current folder, ">>" with everything below it, never the folder itself', async () => {
  const p = await openClockedPage(shared.browser, dataPage(), { hash: 'C:/Data/Pics' });
  const fromPics = [
    ['>old', [' Old |  Data\\Pics']],
    ['>>old', [' Old |  Data\\Pics', ' Older |  Data\\Pics\\Old', 'old.jpg |  Data\\Pics\\Old']],
    ['>pic', []],
    ['>>pic', ['pics.txt |  Data\\Pics\\Old']],
    ['>jpg', ['a.jpg |  Data\\Pics', 'b.jpg |  Data\\Pics', 'c.jpg.bak |  Data\\Pics']],
    ['>>jpg', ['a.jpg |  Data\\Pics', 'b.jpg |  Data\\Pics', 'c.jpg.bak |  Data\\Pics',
      'old.jpg |  Data\\Pics\\Old', 'deep.jpg |  Data\\Pics\\Old\\Older']],
    ['pic', [' Pics |  Data', 'pics.txt |  Data\\Pics\\Old']],
  ];
  for (const [query, rows] of fromPics) {
    await search(p, query);
    assert.deepEqual((await shown(p)).rows, rows, query);
  }
  // Searches keep the folder that the listing showed last as the current one.
  await showFolderInTree(p, 'Data');
  const fromRoot = [
    ['>x', ['readme.txt |  Data', 'x&y.txt |  Data', 'a x.txt |  Data', 'ax.txt |  Data']],
    // The spaces after the marks are no part of the query.
    ['> x', ['readme.txt |  Data', 'x&y.txt |  Data', 'a x.txt |  Data', 'ax.txt |  Data']],
    // More marks count as two; a name holding ">" is found in quotes.
    ['>>>b', [' A b |  Data', 'b.jpg |  Data\\Pics', 'c.jpg.bak |  Data\\Pics', 'x>b.txt |  Data\\Docs']],
    ['>>"*>b*"', ['x>b.txt |  Data\\Docs']],
    ['>>x', ['readme.txt |  Data', 'x&y.txt |  Data', 'a x.txt |  Data', 'ax.txt |  Data',
      'pics.txt |  Data\\Pics\\Old', 'notes.txt |  Data\\Docs', 'amp notes.txt |  Data\\Docs', 'x>b.txt |  Data\\Docs']],
  ];
  for (const [query, rows] of fromRoot) {
    await search(p, query);
    assert.deepEqual((await shown(p)).rows, rows, query);
  }
});

test('a search runs once per query and mode; emptying the box shows the remembered folder again', async () => {
  const p = await openClockedPage(shared.browser, dataPage(), { hash: 'C:/Data/Pics' });
  const markResults = () => p.evaluate(() => { document.getElementById('files').dataset.mark = 'seen'; });
  const stillMarked = () => p.evaluate(() => document.getElementById('files').dataset.mark === 'seen');

  await search(p, 'jpg');
  let view = await shown(p);
  assert.equal(view.rows.length, 6);
  assert.equal(view.hash, '#search:jpg');
  assert.deepEqual(view.active, []);

  await markResults();
  await search(p, 'jpg');
  assert.ok(await stillMarked(), 'same query again');
  await search(p, '  JPG  ');
  assert.ok(await stillMarked(), 'same query in other case and with spaces');
  await search(p, '>>jpg');
  assert.ok(!(await stillMarked()), 'same query in another mode');

  await search(p, '', { enter: false });
  view = await shown(p);
  assert.equal(view.header, 'DataPics');
  assert.deepEqual(view.active, ['Pics']);
  assert.equal(view.hash, '#C:/Data/Pics');

  // Showing a folder forgets the query, so it runs again.
  await search(p, 'jpg');
  assert.equal((await shown(p)).header, 'Search Results ');
  await search(p, '>');
  view = await shown(p);
  assert.equal(view.header, 'DataPics');
  assert.equal(await p.inputValue('#search_text'), '');

  // A folder link in the results shows that folder and empties the box.
  await search(p, 'old');
  await p.click('#list_files a.folder_link >> text=" Older"');
  await p.clock.runFor(500);
  view = await shown(p);
  assert.equal(view.header, 'DataPicsOldOlder');
  assert.deepEqual(view.active, ['Older']);
  assert.equal(await p.inputValue('#search_text'), '');
  await search(p, 'old');
  assert.equal((await shown(p)).rows.length, 3);
  await p.click('#list_files tbody tr >> nth=2 >> a.folder_link');
  await p.clock.runFor(500);
  assert.equal((await shown(p)).header, 'DataPicsOld', 'the Folder column links to the file\'s folder');
  assert.deepEqual(p.pageErrors, []);
});

test('automatic search: three characters, the delay, ignored keys, Enter and the submit', async () => {
  const p = await openClockedPage(shared.browser, dataPage());
  const header = async () => (await shown(p)).header;

  await search(p, 'jp', { enter: false });
  assert.equal(await header(), 'Data', 'two characters wait for Enter');
  await p.press('#search_text', 'Enter');
  await p.clock.runFor(5);
  assert.equal((await shown(p)).rows.length, 6, 'Enter searches two characters');

  await search(p, 'readme', { enter: false, runFor: 249 });
  assert.equal((await shown(p)).rows.length, 6, 'not before the delay');
  await p.clock.runFor(5);
  assert.deepEqual((await shown(p)).rows, ['readme.txt |  Data']);

  // An arrow key reported as a key press replaces the pending search by nothing.
  await p.fill('#search_text', 'notes');
  await p.evaluate(() => {
    const event = new KeyboardEvent('keypress', { bubbles: true });
    Object.defineProperty(event, 'keyCode', { get: () => 37 });
    document.getElementById('search_text').dispatchEvent(event);
  });
  await p.clock.runFor(2000);
  assert.deepEqual((await shown(p)).rows, ['readme.txt |  Data']);

  // Enter neither submits the form nor reloads the page.
  await p.evaluate(() => { window.stillTheSamePage = true; });
  await p.press('#search_text', 'Enter');
  await p.evaluate(() => document.getElementById('search_form').requestSubmit());
  await p.clock.runFor(2000);
  assert.equal(await p.evaluate(() => window.stillTheSamePage), true);
  assert.equal((await shown(p)).rows.length, 2);

  // The help shows the search tips in the page (its keys and examples: accessibility.test.js).
  await p.click('.app_header_search_help');
  const tips = await p.$$eval('#help_panel h3, #help_panel p', (parts) => parts.slice(0, 4).map((e) => e.textContent));
  assert.deepEqual(tips, ['Search Tips',
    'Use * and ? as wildcards. * matches zero or more characters, ? matches exactly one character.',
    'Prefix your search with > to search only the current folder or >> to search the current folder and sub folders.',
    'Find in page (Ctrl+F) sees only the rows drawn on screen; this search covers the whole snapshot.']);
});

test('a mobile browser searches only on Enter', async () => {
  const p = await openClockedPage(shared.browser, dataPage(), {
    userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36',
  });
  await search(p, 'readme', { enter: false });
  assert.equal((await shown(p)).header, 'Data');
  await p.press('#search_text', 'Enter');
  await p.clock.runFor(5);
  assert.deepEqual((await shown(p)).rows, ['readme.txt |  Data']);
});

test('a big snapshot waits a second and shows "Searching..." first', async () => {
  const files = Array.from({ length: 5001 }, (_, i) => ({ name: `f${i}.dat`, size: 1, modified: 1589457300 }));
  const p = await openClockedPage(shared.browser, shared.page('big.html', { name: 'C:/Big', modified: 1, files }));
  await search(p, 'f4999', { enter: false, runFor: 999 });
  assert.equal((await shown(p)).header, 'Big');
  await p.clock.runFor(1);
  assert.equal((await shown(p)).header, 'Searching...');
  await p.clock.runFor(5);
  assert.deepEqual((await shown(p)).rows, ['f4999.dat |  Big']);
});

test('a whole-drive snapshot shows the drive in the Folder column; file links as in the listing', async () => {
  const drive = {
    name: 'C:/', modified: 1,
    files: [{ name: 'root.txt', size: 1, modified: 1 }],
    folders: [{ name: 'Temp', modified: 1, files: [{ name: 'a#1.txt', size: 2, modified: 1 }],
      folders: [{ name: 'Sub', modified: 1 }] }],
  };
  const p = await openClockedPage(shared.browser, shared.page('drive.html', drive,
      { linkFiles: true, linkRoot: 'C:/' }));
  const cases = [
    ['temp', [' Temp |  C:']],
    ['sub', [' Sub |  C:\\Temp']],
    ['a#1', ['a#1.txt |  C:\\Temp']],
    ['root', ['root.txt |  C:\\']],
  ];
  for (const [query, rows] of cases) {
    await search(p, query);
    assert.deepEqual((await shown(p)).rows, rows, query);
  }
  await search(p, 'a#1');
  assert.equal(await p.getAttribute('#files tbody span.file a', 'href'), 'file://C:/Temp/a%231.txt');
});

test('a real snapshot of a POSIX folder: any name is found and shown as text, with "/" separators', async () => {
  const root = path.join(shared.dir, 'tree', 'snap');
  makeTree(root, [
    { path: 'x&y.txt', size: 3 },
    { path: 'quote"d.txt', size: 4 },
    { path: 'star*.txt', size: 5 },
    { path: '<b>bold.txt', size: 6 },
    { path: 'new\nline.txt', size: 7 },
    { path: 'sub/deep/a.jpg', size: 8 },
    { path: 'sub/Photo (1).JPG', size: 9 },
  ]);
  const p = await openClockedPage(shared.browser, snapshot(root, path.join(shared.dir, 'posix.html')));
  const cases = [
    ['*', [' sub |  snap', ' deep |  snap/sub', '<b>bold.txt |  snap', 'new\nline.txt |  snap',
      'quote"d.txt |  snap', 'star*.txt |  snap', 'x&y.txt |  snap', 'Photo (1).JPG |  snap/sub', 'a.jpg |  snap/sub/deep']],
    ['r*.', ['star*.txt |  snap']],
    ['"', ['quote"d.txt |  snap']],
    ['<b>', ['<b>bold.txt |  snap']],
    ['w?l', ['new\nline.txt |  snap']],
    ['&y', ['x&y.txt |  snap']],
  ];
  for (const [query, rows] of cases) {
    await search(p, query);
    const view = await shown(p);
    assert.deepEqual(view.rows.slice().sort(), rows.slice().sort(), query);
  }
  await search(p, '<b>');
  assert.equal(await p.locator('#files tbody b').count(), 0, 'names never become markup');
  assert.deepEqual(p.pageErrors, []);
});
