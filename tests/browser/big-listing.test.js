'use strict';
// A folder of 100,000 files in the table that draws only the rows in view:
// every row once and in order when scrolled through, sorting by each column.
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder, openPage } = require('./support/viewer');
const { fileCount, viewport, files, tree, sortedOrder, walkRows, ends, clickHeading, nameKey } = require('./support/big-view');

const shared = usePageTestFolder('lumenfold-big-listing-');

test('a folder of 100,000 files: listed, scrolled through, sorted by each column', async () => {
  const p = await openPage(shared.browser, shared.page('big.html', tree), { hash: 'C:/Data/Big', viewport });
  assert.equal(await p.textContent('#list_footer_info_label'), '0 folders (0 bytes), 100000 files (46.5 MB)');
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
    [2, false, sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending: true }])],
    [2, false, sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending: false }])],
  ];
  for (const [column, shift, order] of cases) {
    await clickHeading(p, column, shift);
    assert.deepEqual(await ends(p), namesIn(order), `column ${column}`);
  }
  // Size (its third click: descending again), then Modified as the second key.
  await clickHeading(p, 1, false);
  await clickHeading(p, 2, true);
  const twoKeys = sortedOrder(fileCount, [{ key: (i) => files[i].size, descending: true },
    { key: (i) => files[i].modified, descending: true }]);
  assert.deepEqual(await p.$$eval('#files thead th', (th) => th.map((c) => c.className)),
      ['header', 'header headerSortUp', 'header headerSortUp']);
  assert.deepEqual(await ends(p), namesIn(twoKeys), 'two keys');
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});
