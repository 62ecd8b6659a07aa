'use strict';
// A folder of 100,000 files in the table that draws only the rows in view:
// every row once and in order when scrolled through, sorting by each column,
// and its export, which holds every row.
const fs = require('node:fs');
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder, openPage } = require('./support/viewer');
const { fileCount, viewport, files, tree, sortedOrder, walkRows, ends, clickHeading, nameKey, checkWholeExport } = require('./support/big-view');

const shared = usePageTestFolder('lumenfold-big-listing-');

test('a folder of 100,000 files: listed, scrolled through, sorted by each column, exported whole', async () => {
  const p = await openPage(shared.browser, shared.page('big.html', tree), { hash: 'C:/Data/Big', viewport });
  assert.equal(await p.textContent('#list_footer_info_label'), '0 folders (0 bytes), 100,000 files (46.5 MB)');
  assert.ok(await p.locator('#files tbody tr').count() < 1000, 'only the rows in view and a margin are drawn');

  const walk = await walkRows(p);
  assert.deepEqual(walk.problems, []);
  assert.equal(walk.seen.length, fileCount);
  assert.deepEqual(walk.seen, files.map((f) => f.name), 'every row once, in the order of the folder');

  const namesIn = (order) => [files[order[0]].name, files[order[order.length - 1]].name];
  const cases = [
    // [column, shift, expected order]
    [0, false, sortedOrder(fileCount, [{ key: (i) => nameKey(files[i].name), descending: true }])],
    [0, false, sortedOrder(fileCount, [{ key: (i) => nameKey(files[i].name), descending: false }])],
    [1, false, sortedOrder(fileCount, [{ key: (i) => files[i].size, descending: true }])],
    [1, false, sortedOrder(fileCount, [{ key: (i) => files[i].size, descending: false }])],
    [4, false, sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending: true }])],
    [4, false, sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending: false }])],
  ];
  for (const [column, shift, order] of cases) {
    await clickHeading(p, column, shift);
    assert.deepEqual(await ends(p), namesIn(order), `column ${column}`);
  }
  // Size (its third click: descending again), then Modified as the second key.
  await clickHeading(p, 1, false);
  await clickHeading(p, 4, true);
  const twoKeys = sortedOrder(fileCount, [{ key: (i) => files[i].size, descending: true },
    { key: (i) => files[i].modified, descending: true }]);
  assert.deepEqual(await p.$$eval('#files thead th', (th) => th.map((c) => c.className)),
      ['header', 'header headerSortUp', 'header', 'header', 'header headerSortUp']);
  assert.deepEqual(await ends(p), namesIn(twoKeys), 'two keys');

  // The export: the box shows the beginning, Save writes every row in the folder's order.
  await checkWholeExport(p, files.map((f) => f.name));
  await p.keyboard.press('Escape');

  // A big sort shows the busy sign until it is done, also when another folder is shown before it is.
  const busy = () => p.evaluate(() => [document.getElementById('list_files').classList.contains('busy'),
    document.documentElement.classList.contains('busy')]);
  await p.evaluate(() => {
    document.querySelector('#files thead th').click();
    window.busyAtOnce = document.getElementById('list_files').classList.contains('busy');
    document.querySelector('#list_header a.folder_link').click();
  });
  assert.equal(await p.evaluate(() => window.busyAtOnce), true);
  await p.waitForFunction(() => !document.documentElement.classList.contains('busy'));
  assert.deepEqual(await busy(), [false, false]);
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

// A list longer than the browser lets an element be high maps its scroll
// range onto the rows; the table is made to do that here with a low limit.
test('a list longer than the scroll range: every row shown once in order, from the first to the last', async () => {
  const count = 3000;
  const names = Array.from({ length: count }, (_, i) => `s${String(i).padStart(5, '0')}.dat`);
  const small = { name: 'C:/Data', modified: 1, folders: [
    { name: 'Long', modified: 1, files: names.map((name, i) => ({ name, size: i, modified: 1600000000 + i })) },
    { name: 'Other', modified: 1 },
  ] };
  // The page's script keeps its limits to itself: the page is written with a lower one.
  const file = shared.page('long.html', small);
  const text = fs.readFileSync(file, 'utf8');
  const lowered = text.replace(/(\bmaxScrollHeight: )[^,\s]+,/, '$120000,');
  assert.notEqual(lowered, text, 'the page holds the table\'s scroll limit');
  fs.writeFileSync(file, lowered);
  const p = await openPage(shared.browser, file, { hash: 'C:/Data/Other' });
  await p.click('#treeview a.dynatree-title >> text=Long');
  const walk = await p.evaluate(async () => {
    const area = document.getElementById('list_files');
    const body = document.querySelector('#files tbody');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const height = area.scrollHeight;
    const shown = [];
    const problems = [];
    for (let step = 0; problems.length < 5; step++) {
      const view = area.getBoundingClientRect();
      const viewTop = Math.max(view.top, document.querySelector('#files thead tr').getBoundingClientRect().bottom);
      const rows = Array.from(body.rows);
      const atEnd = area.scrollTop + area.clientHeight >= area.scrollHeight - 1;
      const boxes = rows.map((row) => row.getBoundingClientRect());
      if (boxes[0].top > viewTop + 1 && rows[0].cells[0].textContent !== 's00000.dat') problems.push(`gap above at step ${step}`);
      if (boxes[boxes.length - 1].bottom < view.bottom - 2 && !atEnd) problems.push(`gap below at step ${step}`);
      rows.forEach((row, j) => {
        if (j > 0 && Math.abs(boxes[j].top - boxes[j - 1].bottom) > 1) problems.push(`rows apart at step ${step}`);
        if (boxes[j].bottom > viewTop && boxes[j].top < view.bottom) shown.push(row.cells[0].textContent);
      });
      if (area.scrollHeight !== height) problems.push(`list height changed at step ${step}`);
      if (atEnd) {
        if (boxes[boxes.length - 1].bottom > view.bottom + 1) problems.push('the last row is cut off at the end');
        break;
      }
      area.scrollTop += 100;
      await frame();
    }
    return { shown, problems, height };
  });
  assert.deepEqual(walk.problems, []);
  assert.ok(walk.height <= 20100, `the list keeps to the scroll range (${walk.height} px)`);
  assert.deepEqual([...new Set(walk.shown)], names, 'every row, in order');
  assert.equal(walk.shown[walk.shown.length - 1], names[count - 1]);
  // The keys reach both ends too, the highlighted row in view.
  const highlighted = () => p.evaluate(() => {
    const row = document.querySelector('#files tbody tr.row_cursor');
    const area = document.getElementById('list_files').getBoundingClientRect();
    const box = row.getBoundingClientRect();
    return { name: row.cells[0].textContent, inView: box.top >= area.top && box.bottom <= area.bottom + 1 };
  });
  await p.focus('#list_files');
  for (const [key, name] of [['Home', names[0]], ['End', names[count - 1]], ['PageUp', null], ['Home', names[0]]]) {
    await p.keyboard.press(key);
    const now = await highlighted();
    assert.ok(now.inView, key);
    if (name) assert.equal(now.name, name, key);
  }
  assert.deepEqual(p.pageErrors, []);
});
