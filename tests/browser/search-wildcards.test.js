'use strict';
// Wildcard queries whose stars a backtracking matcher retries at every place
// (minutes a name, or an engine's recursion limit) finish at once and find
// what they should. The limit is far above what a linear matcher needs and
// far below what a backtracking one takes over these names; it only tells a
// hang from a search.
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder, openPage } = require('./support/viewer');
const { tree: bigTree } = require('./support/big-view');

const shared = usePageTestFolder('lumenfold-search-wildcards-');
const searchLimitMs = 10000;

// Runs a query with Enter and gives the names found, or fails once the limit is past.
async function timedSearch(p, query) {
  await p.fill('#search_text', query);
  await p.press('#search_text', 'Enter');
  let timer;
  const overdue = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`"${query}" still searching after ${searchLimitMs} ms`)), searchLimitMs);
  });
  try {
    await Promise.race([overdue, p.waitForFunction(() => document.getElementById('list_header').textContent === 'Search Results ' &&
        !document.getElementById('search_text').classList.contains('busy'), undefined, { timeout: searchLimitMs })]);
  } finally {
    clearTimeout(timer);
  }
  const names = await p.$$eval('#files tbody tr', (rows) => rows.map((row) => row.cells[0].textContent.trim()));
  return { names: names.sort(), counts: await p.textContent('#list_footer_info_label') };
}

test('stars over names of one repeated letter: three names of 251 "a"', async () => {
  const a = (n) => 'a'.repeat(n);
  const page = shared.page('letters.html', {
    name: '/data', modified: 1600000000,
    files: [a(251), `${a(251)}.`, `${a(250)}.txt`, `${a(250)}b`, 'aaab', 'aaaab', 'ab']
      .map((name) => ({ name, size: 1, modified: 1600000000 })),
  });
  const p = await openPage(shared.browser, page);
  const cases = [
    // [query, names found]
    ['a*a*a*a*b', [`${a(250)}b`, 'aaaab']],
    ['a*a*a*a*a*a*b', [`${a(250)}b`]],
    ['a*a?a*a?a*a?a*.', [`${a(251)}.`, `${a(250)}.txt`]],
    ['a*a*a*a*a*a*a*a*c', []],
  ];
  for (const [query, found] of cases) {
    const result = await timedSearch(p, query);
    assert.deepEqual(result.names, [...found].sort(), query);
  }
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

test('"n*n*n*q" over a page of 102,000 files, 2,000 of them named with 200 "n"', async () => {
  const ns = 'n'.repeat(200);
  const manyN = Array.from({ length: 2000 }, (_, i) => ({ name: `${ns}${i}.dat`, size: 1, modified: 1600000000 }));
  manyN.push({ name: `${ns}q.dat`, size: 1, modified: 1600000000 }, { name: `nnq${ns}`, size: 1, modified: 1600000000 });
  const tree = { ...bigTree, folders: [...bigTree.folders, { name: 'Names', modified: 1600000000, files: manyN }] };
  const p = await openPage(shared.browser, shared.page('many-n.html', tree));
  const cases = [
    // [query, the counts line]
    ['n*n*n*q', '0 folders (0 bytes), 1 file (1 byte)'],
    ['n*n*n*n*n*n*.dat', '0 folders (0 bytes), 2,001 files (2 KB)'],
  ];
  for (const [query, counts] of cases) {
    const result = await timedSearch(p, query);
    assert.equal(result.counts, counts, query);
    if (query === 'n*n*n*q') assert.deepEqual(result.names, [`${ns}q.dat`]);
  }
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});
