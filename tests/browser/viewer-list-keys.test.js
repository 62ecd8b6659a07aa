'use strict';
// The list by keyboard: the list area is one Tab stop whose highlighted row
// Up, Down, Home, End and the page keys move; Enter opens a folder or follows
// a file link, Backspace shows the parent folder; from the search box Down
// reaches the first row and Esc empties the box, goes back to the folder and
// moves the focus to the list.
const test = require('node:test');
const assert = require('node:assert/strict');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder, openPage, breadcrumb } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-list-keys-');

// The highlighted row's first cell, and whether the list has the focus.
const cursor = (p) => p.evaluate(() => ({
  row: document.querySelector('#files tbody tr.row_cursor')?.cells[0].textContent ?? null,
  focused: document.activeElement === document.getElementById('list_files'),
}));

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
  await p.evaluate(() => {
    document.addEventListener('click', (event) => {
      const link = event.target.closest('span.file a');
      if (!link) return;
      event.preventDefault();
      window.followed = link.getAttribute('href');
    });
  });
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
  while (!(await cursor(p)).focused && presses < 10) {
    await p.keyboard.press('Tab');
    presses++;
  }
  // Past the comparison button, the app link, the tree, the splitter and the breadcrumb.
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
