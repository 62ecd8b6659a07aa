'use strict';
// The list by keyboard: the list area is one Tab stop whose highlighted row
// Up, Down, Home, End and the page keys move; Enter opens a folder, follows
// a file link or lists a file type's files, in every view; Backspace shows
// the parent folder; from the search box Down
// reaches the first row and Esc empties the box, goes back to the folder and
// moves the focus to the list.
const test = require('node:test');
const assert = require('node:assert/strict');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder, openPage, breadcrumb } = require('./support/viewer');
const { openClockedPage, search } = require('./support/search-page');

const frame = usePageTestFolder('lumenfold-list-keys-');

// The highlighted row's first cell, and whether the list has the focus.
const cursor = (p) => p.evaluate(() => ({
  row: document.querySelector('#files tbody tr.row_cursor')?.cells[0].textContent ?? null,
  focused: document.activeElement === document.getElementById('list_files'),
}));

// File links clicked are noted in window.followed instead of followed, so
// the page stays to be read.
const noteFollowedLinks = (p) => p.evaluate(() => {
  document.addEventListener('click', (event) => {
    const link = event.target.closest('span.file a');
    if (!link) return;
    event.preventDefault();
    window.followed = link.getAttribute('href');
  });
});

test('Up and Down move the highlighted row, Enter opens, Backspace goes up', async () => {
  const more = Array.from({ length: 80 }, (_, i) => ({ name: `z${String(i).padStart(2, '0')}.txt`, size: i, modified: 1 }));
  const p = await openPage(frame.browser, frame.page('keys.html', workedExample('C:/Data', more),
      { linkFiles: true, linkRoot: 'http://example.org/data/' }));
  await p.focus('#search_text');
  await p.keyboard.press('ArrowDown');
  assert.deepEqual(await cursor(p), { row: ' A b', focused: true });
  // The highlighted row is marked for the eye while the list has the focus.
  const background = (selector) => p.$eval(selector, (row) => getComputedStyle(row.cells[0]).backgroundColor);
  assert.notEqual(await background('#files tbody tr.row_cursor'), await background('#files tbody tr:nth-child(3)'));

  const steps = [
    // [key, highlighted row]
    ['ArrowUp', ' A b'],
    ['ArrowDown', ' Pics'],
    ['End', 'z79.txt'],
    ['ArrowDown', 'z79.txt'],
    ['Home', ' A b'],
    ['PageDown', null],  // somewhere further down, in view
  ];
  for (const [key, row] of steps) {
    await p.keyboard.press(key);
    const now = await cursor(p);
    assert.equal(now.focused, true, key);
    if (row !== null) assert.equal(now.row, row, key);
    else assert.ok(now.row !== ' A b' && now.row !== null, key);
    // The highlighted row is always in view.
    assert.ok(await p.evaluate(() => {
      const area = document.getElementById('list_files').getBoundingClientRect();
      const row = document.querySelector('#files tbody tr.row_cursor').getBoundingClientRect();
      return row.top >= area.top && row.bottom <= area.bottom;
    }), `${key}: in view`);
  }

  await p.keyboard.press('Home');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Enter');
  assert.deepEqual(await breadcrumb(p), ['Data', 'Pics']);
  assert.deepEqual(await cursor(p), { row: 'a.jpg', focused: true });
  await p.keyboard.press('Backspace');
  assert.deepEqual(await breadcrumb(p), ['Data']);
  assert.equal((await cursor(p)).focused, true);

  // Enter on a file follows its link.
  await noteFollowedLinks(p);
  await p.keyboard.press('End');
  await p.keyboard.press('Enter');
  assert.equal(await p.evaluate(() => window.followed), 'http://example.org/data/z79.txt');
  // Backspace at the root changes nothing.
  await p.keyboard.press('Backspace');
  assert.deepEqual(await breadcrumb(p), ['Data']);
  assert.deepEqual(p.pageErrors, []);
});

test('from the search box: Tab and Down reach the list; Esc empties the box and goes back to the folder', async () => {
  const p = await openPage(frame.browser, frame.page('search-keys.html', workedExample()), { hash: 'C:/Data/Pics' });
  await p.focus('#search_text');
  let presses = 0;
  while (!(await cursor(p)).focused && presses < 12) {
    await p.keyboard.press('Tab');
    presses++;
  }
  // Past the help, the comparison button, the app link, the tree, the splitter, the views and the breadcrumb.
  assert.ok((await cursor(p)).focused, `Tab reaches the list (${presses} presses)`);

  await p.fill('#search_text', 'txt');
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent === 'Search Results ');
  await p.keyboard.press('ArrowDown');
  assert.deepEqual(await cursor(p), { row: 'readme.txt', focused: true });

  await p.focus('#search_text');
  await p.keyboard.press('Escape');
  assert.equal(await p.inputValue('#search_text'), '');
  assert.deepEqual(await breadcrumb(p), ['Data', 'Pics']);
  assert.deepEqual(await cursor(p), { row: 'a.jpg', focused: true });
  assert.deepEqual(p.pageErrors, []);
});

test('Enter on a row of any view does what a click on its name does', async () => {
  const shown = (p) => p.evaluate(() => ({
    header: document.getElementById('list_header').textContent,
    followed: window.followed ?? null,
  }));
  // Moves the highlighted row by keys and presses Enter on it.
  const enterOn = async (p, downs) => {
    await p.evaluate(() => { window.followed = null; });
    await p.focus('#list_files');
    await p.keyboard.press('Home');
    for (let i = 0; i < downs; i++) await p.keyboard.press('ArrowDown');
    await p.keyboard.press('Enter');
    await p.clock.runFor(10);
    return shown(p);
  };
  const rootView = async (p, button) => {
    await p.click('#treeview li[aria-level="1"] a.dynatree-title');
    await p.click(button);
  };
  const showTypes = async (p) => {
    await rootView(p, '#view_types');
    // By their total size: jpg (2048 bytes), then txt (1205 bytes).
    assert.deepEqual(await p.$$eval('#files tbody tr', (rows) => rows.map((r) => r.cells[0].textContent)), ['jpg', 'txt']);
  };
  const pages = [
    // [page, options, cases: [what, how the view is shown, rows down, header after Enter, link followed]]
    ['views-keys.html', { linkFiles: true, linkRoot: 'http://example.org/data/' }, [
      ['a found folder opens', (p) => search(p, 'pic'), 0, 'DataPics', null],
      ['a found file follows its link', (p) => search(p, 'a.jpg'), 0, 'Search Results ', 'http://example.org/data/Pics/a.jpg'],
      // The root's largest files: a.jpg, readme.txt, x&y.txt, b.jpg.
      ['a largest file follows its link', (p) => rootView(p, '#view_largest'), 1, 'DataLargest files',
        'http://example.org/data/readme.txt'],
      ['a file type lists its files', showTypes, 0, 'DataFile types: jpg', null],
      // The files of a type are a view like the others.
      ['a file of a type follows its link', async () => {}, 0, 'DataFile types: jpg', 'http://example.org/data/Pics/a.jpg'],
    ]],
    ['views-keys-plain.html', {}, [
      ['a found file without a link opens its folder', (p) => search(p, 'a.jpg'), 0, 'DataPics', null],
      ['another file type lists its files', showTypes, 1, 'DataFile types: txt', null],
    ]],
  ];
  for (const [name, options, cases] of pages) {
    const p = await openClockedPage(frame.browser, frame.page(name, workedExample(), options));
    await noteFollowedLinks(p);
    for (const [what, show, downs, header, followed] of cases) {
      await show(p);
      assert.deepEqual(await enterOn(p, downs), { header, followed }, what);
    }
    assert.deepEqual(p.pageErrors, []);
    await p.context().close();
  }
});
