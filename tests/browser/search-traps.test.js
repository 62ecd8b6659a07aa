'use strict';
// Queries that used to find nothing, or the wrong thing, without a word: the
// spaces after ">", quoted whole names, filters written with spaces, accents,
// a malformed filter after a good search, an empty result, and size filters
// that listed every folder above the files.
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder } = require('./support/viewer');
const { openClockedPage, search, shown } = require('./support/search-page');

const frame = usePageTestFolder('lumenfold-search-traps-');

const GB = 1024 * 1024 * 1024;
// /data with report files, an accented name, big files two levels down.
const tree = {
  name: '/data',
  modified: 1600000000,
  files: [
    { name: 'report 471.jpg', size: 10, modified: 1600000000 },
    { name: 'old report 471.jpg', size: 11, modified: 1600000000 },
    { name: 'Café menu.pdf', size: 12, modified: 1600000000 },
  ],
  folders: [
    { name: 'media', modified: 1600000000, files: [{ name: 'film.mkv', size: 3 * GB, modified: 1600000000 }], folders: [
      { name: 'raw', modified: 1600000000, files: [{ name: 'take.mov', size: 2 * GB, modified: 1600000000 }] },
    ] },
    { name: 'reports', modified: 1600000000, files: [{ name: 'report 1.txt', size: 1, modified: 1600000000 }] },
  ],
};

const names = (rows) => rows.map((row) => row.split(' | ')[0].trim()).sort();

test('queries find what they say, as a table of cases', async () => {
  const p = await openClockedPage(frame.browser, frame.page('traps.html', tree));
  const cases = [
    // [query, names found]
    ['> report', ['old report 471.jpg', 'report 471.jpg', 'reports']],
    ['>>   report 1', ['report 1.txt']],
    ['"report 471.jpg"', ['report 471.jpg']],
    ['"report*"', ['report 1.txt', 'report 471.jpg', 'reports']],
    ['size > 1GB', ['film.mkv', 'take.mov']],
    ['size>1GB', ['film.mkv', 'take.mov']],
    ['size>2.5GB type:folder', ['media']],
    ['cafe', ['Café menu.pdf']],
    ['CAFÉ MENU', ['Café menu.pdf']],
  ];
  for (const [query, found] of cases) {
    await search(p, query);
    assert.deepEqual(names((await shown(p)).rows), found, query);
  }
  assert.deepEqual(p.pageErrors, []);
});

test('a malformed filter clears the results and the box stays put; no match says so; counts add a folder once', async () => {
  const p = await openClockedPage(frame.browser, frame.page('traps-messages.html', tree));
  const boxTop = () => p.$eval('#search_text', (box) => box.getBoundingClientRect().top);
  const top = await boxTop();

  await search(p, 'report');
  assert.equal((await shown(p)).rows.length, 4);
  await search(p, 'report size>12XB');
  assert.match(await p.textContent('#search_error'), /"size>12xb": a size is a number/i);
  assert.deepEqual((await shown(p)).rows, []);
  assert.equal(await boxTop(), top);

  await search(p, 'nothing by this name');
  assert.equal(await p.isVisible('#search_error'), false);
  assert.equal(await p.textContent('.no_matches'), 'No items match');
  assert.deepEqual((await shown(p)).rows, []);

  // media holds raw: the folders' bytes are media's alone, not media's and raw's again.
  await search(p, '*a* type:folder');
  assert.deepEqual(names((await shown(p)).rows), ['media', 'raw']);
  assert.match((await shown(p)).counts, /^2 folders \(5\.00 GB\)/);
  assert.deepEqual(p.pageErrors, []);
});
