'use strict';
// Following the space down: the reader's sort holds in every folder opened
// and after a reload, and going up leaves the cursor on the folder just left.
const test = require('node:test');
const assert = require('node:assert/strict');
const { pathToFileURL } = require('node:url');
const { usePageTestFolder, openPage, listingRows, breadcrumb } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-drill-down-');

// Three levels, each with a small folder named first and a big one named last,
// so a name order and a size order differ at every level.
function nested(depth) {
  const files = [{ name: 'a.txt', size: 1, modified: 1 }, { name: 'z.bin', size: 900, modified: 2 }];
  if (depth === 0) return { files };
  return {
    files,
    folders: [
      { name: 'aa small', modified: 3, files: [{ name: 'tiny', size: 2, modified: 3 }] },
      Object.assign({ name: `zz big ${depth}`, modified: 4 }, nested(depth - 1)),
    ],
  };
}

const firstNames = async (p) => (await listingRows(p)).map((row) => row.name.trim());

const openRow = (p, name) => p.evaluate((text) => {
  const link = [...document.querySelectorAll('#files a.folder_link')].find((a) => a.textContent.trim() === text);
  link.click();
}, name);

test('a size sort holds through three levels down, and after a reload', async () => {
  const file = frame.page('deep.html', Object.assign({ name: '/data', modified: 5 }, nested(3)));
  const p = await openPage(frame.browser, file);
  assert.deepEqual(await firstNames(p), ['aa small', 'zz big 3', 'a.txt', 'z.bin']);
  await p.click('#files thead th >> nth=1');  // size, largest first
  assert.deepEqual(await firstNames(p), ['zz big 3', 'z.bin', 'aa small', 'a.txt']);
  for (const level of [3, 2, 1]) {
    await openRow(p, `zz big ${level}`);
    await p.waitForFunction((n) => document.getElementById('list_header').textContent.includes(`zz big ${n}`), level);
    const names = await firstNames(p);
    assert.equal(names[0], level > 1 ? `zz big ${level - 1}` : 'z.bin', `level ${level}`);
    assert.equal(await p.$eval('#files thead th:nth-child(2)', (th) => th.className.includes('headerSortUp')), true);
  }
  // A second click turns the kept sort round, as it would have in the first folder.
  await p.click('#files thead th >> nth=1');
  assert.deepEqual(await firstNames(p), ['a.txt', 'z.bin']);

  // The browser remembers the last sort (smallest first now) for the next visit.
  await p.goto('about:blank');
  await p.goto(pathToFileURL(file).href);
  await p.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 4);
  assert.deepEqual(await firstNames(p), ['a.txt', 'aa small', 'z.bin', 'zz big 3']);
  assert.deepEqual(p.pageErrors, []);
});

test('going up leaves the cursor on the folder just left, in view; one level or several', async () => {
  const many = Array.from({ length: 120 }, (_, i) => ({ name: `f${String(i).padStart(3, '0')}`, modified: 1,
    files: [{ name: 'x', size: i, modified: 1 }] }));
  const tree = { name: '/srv', modified: 1, folders: many.concat([Object.assign({ name: 'zz deep', modified: 1 }, nested(2))]) };
  const p = await openPage(frame.browser, frame.page('up.html', tree), { hash: '/srv/zz deep/zz big 2/zz big 1' });
  const cursorName = () => p.evaluate(() => document.querySelector('#files tbody tr.row_cursor')?.cells[0].textContent.trim() ?? null);
  const cursorInView = () => p.evaluate(() => {
    const row = document.querySelector('#files tbody tr.row_cursor');
    const area = document.getElementById('list_files').getBoundingClientRect();
    const box = row.getBoundingClientRect();
    return box.top >= area.top && box.bottom <= area.bottom;
  });

  // Backspace: one level up.
  await p.focus('#list_files');
  await p.keyboard.press('Backspace');
  await p.waitForFunction(() => !document.getElementById('list_header').textContent.includes('zz big 1'));
  assert.equal(await cursorName(), 'zz big 1');
  // The breadcrumb's root: two levels up, the cursor on the folder on the way, far down the list.
  await p.evaluate(() => document.querySelector('#list_header a.folder_link').click());
  await p.waitForFunction(() => document.querySelectorAll('#list_header a.folder_link').length === 1);
  assert.equal(await cursorName(), 'zz deep');
  assert.equal(await cursorInView(), true);
  assert.deepEqual(await breadcrumb(p), ['srv']);
  assert.deepEqual(p.pageErrors, []);
});
