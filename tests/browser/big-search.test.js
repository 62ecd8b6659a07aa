'use strict';
// 100,000 search results in the same table as the listing: scrolled through,
// sorted by each column, exported whole; and a search replaced by a key
// pressed while it runs.
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder, openPage } = require('./support/viewer');
const { openClockedPage, search } = require('./support/search-page');
const { fileCount, viewport, files, tree, sortedOrder, walkRows, ends, clickHeading, nameKey, checkWholeExport } = require('./support/big-view');

const shared = usePageTestFolder('lumenfold-big-search-');

let pageFile;
function bigPage() {
  pageFile ??= shared.page('big.html', tree);
  return pageFile;
}

test('100,000 search results: scrolled through sorted by two keys, each column sorted, exported whole', async () => {
  const p = await openPage(shared.browser, bigPage(), { viewport });
  await p.fill('#search_text', '.dat');
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent === 'Search Results ');
  assert.equal(await p.textContent('#list_footer_info_label'), '0 folders (0 bytes), 100,000 files (46.5 MB)');
  assert.ok(await p.locator('#files tbody tr').count() < 1000, 'only the rows in view and a margin are drawn');

  const namesIn = (order) => [files[order[0]].name, files[order[order.length - 1]].name];
  const byName = (descending) => sortedOrder(fileCount, [{ key: (i) => nameKey(files[i].name), descending }]);
  const bySize = (descending) => sortedOrder(fileCount, [{ key: (i) => files[i].size, descending }]);
  const byTime = (descending) => sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending }]);
  const buildOrder = Array.from({ length: fileCount }, (_, i) => i);
  // [column, expected order]; every row has the same folder, so that sort keeps the build order.
  const cases = [[0, byName(true)], [0, byName(false)], [1, buildOrder], [1, buildOrder],
    [2, bySize(true)], [2, bySize(false)], [4, byTime(true)], [4, byTime(false)]];
  for (const [column, order] of cases) {
    await clickHeading(p, column, false);
    assert.deepEqual(await ends(p), namesIn(order), `column ${column}`);
  }
  // Modified's third click (descending), then Name's third click (descending) as the second key.
  await clickHeading(p, 4, false);
  await clickHeading(p, 0, true);
  const twoKeys = sortedOrder(fileCount, [{ key: (i) => files[i].modified, descending: true },
    { key: (i) => nameKey(files[i].name), descending: true }]);
  const walk = await walkRows(p);
  assert.deepEqual(walk.problems, []);
  assert.deepEqual(walk.seen, twoKeys.map((i) => files[i].name), 'every row once, in the order of the sort');

  // The export: the text box shows the beginning, Save writes every row in the order found.
  await checkWholeExport(p, files.map((f) => f.name));
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

test('a key pressed while a search runs replaces it; the old results are never drawn', async () => {
  const p = await openClockedPage(shared.browser, bigPage());
  // The first row of each table put into the list area, as it was drawn.
  await p.evaluate(() => {
    window.tablesDrawn = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (node.tagName === 'TABLE') window.tablesDrawn.push(node.tBodies[0].rows[0]?.cells[0].textContent ?? null);
        }
      }
    }).observe(document.getElementById('list_files'), { childList: true });
  });
  const drawn = () => p.evaluate(() => window.tablesDrawn);
  await p.fill('#search_text', '.dat');
  await p.press('#search_text', 'Enter');
  assert.equal(await p.textContent('#list_header'), 'Searching...');
  assert.equal(await p.evaluate(() => document.getElementById('search_text').classList.contains('busy')), true);
  // The search has started (its first step, the first part of the index) and waits for its next step.
  await p.clock.runFor(1);
  assert.equal(await p.textContent('#list_header'), 'Searching...');
  await search(p, 'small');
  assert.deepEqual(await drawn(), [' Small']);
  assert.deepEqual(await p.$$eval('#files tbody tr', (rows) => rows.map((r) => r.cells[0].textContent)),
      [' Small', 'f_small.txt']);
  assert.equal(await p.evaluate(() => document.getElementById('search_text').classList.contains('busy')), false);

  // Typing only (no Enter) cancels too; the same query typed again runs.
  await p.fill('#search_text', '.dat');
  await p.press('#search_text', 'Enter');
  await p.clock.runFor(1);
  await p.fill('#search_text', '.da');
  assert.equal((await p.textContent('#list_header')), 'Search Results ', 'the header of the results shown comes back');
  await search(p, '.dat', { enter: false });
  assert.deepEqual(await drawn(), [' Small', files[0].name]);
  assert.equal(await p.textContent('#list_footer_info_label'), '0 folders (0 bytes), 100,000 files (46.5 MB)');
  assert.deepEqual(p.pageErrors, []);
});
