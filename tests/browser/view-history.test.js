'use strict';
// Back and Forward show what was shown: folders, searches (whose text the
// address keeps, so a link to a search works), and the folder a search ran in.
const test = require('node:test');
const assert = require('node:assert/strict');
const { usePageTestFolder, openPage, breadcrumb } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-history-');

const tree = {
  name: '/srv', modified: 1, files: [{ name: 'top.txt', size: 1, modified: 1 }],
  folders: [
    { name: 'docs', modified: 1, files: [{ name: 'report.pdf', size: 5, modified: 1 }], folders: [
      { name: 'old', modified: 1, files: [{ name: 'report 2019.pdf', size: 3, modified: 1 }] },
    ] },
    { name: 'media', modified: 1, files: [{ name: 'film.mkv', size: 9, modified: 1 }] },
  ],
};

// What the list pane shows: a breadcrumb, or the search box's text with the results' names.
const view = (p) => p.evaluate(() => {
  const header = document.getElementById('list_header').textContent;
  const rows = Array.from(document.querySelectorAll('#files tbody tr'), (row) => row.cells[0].textContent.trim());
  return { header, box: document.getElementById('search_text').value, rows };
});
const settled = (p, header) => p.waitForFunction((h) => document.getElementById('list_header').textContent.startsWith(h)
    && !document.documentElement.classList.contains('busy'), header);

test('Back and Forward go through folders and a search, exactly as they were shown', async () => {
  const p = await openPage(frame.browser, frame.page('history.html', tree));
  const openFolder = (name) => p.evaluate((text) => {
    [...document.querySelectorAll('#files a.folder_link')].find((a) => a.textContent.trim() === text).click();
  }, name);

  await openFolder('docs');
  await openFolder('old');
  const inOld = await view(p);
  await p.fill('#search_text', 'report');
  await p.press('#search_text', 'Enter');
  await settled(p, 'Search Results');
  const searched = await view(p);
  assert.deepEqual(searched.rows.sort(), ['report 2019.pdf', 'report.pdf']);

  const steps = [
    ['back', inOld],
    ['back', null, ['srv', 'docs']],
    ['forward', inOld],
    ['forward', searched],
  ];
  for (const [way, expected, crumbs] of steps) {
    await p.evaluate((w) => (w === 'back' ? history.back() : history.forward()), way);
    await settled(p, expected ? expected.header.slice(0, 6) : 'srv');
    if (expected) assert.deepEqual({ ...(await view(p)), rows: (await view(p)).rows.sort() }, { ...expected, rows: expected.rows.sort() }, way);
    else assert.deepEqual(await breadcrumb(p), crumbs, way);
  }
  assert.deepEqual(p.pageErrors, []);
});

test('a link to a search opens it, in its folder for a ">" search', async () => {
  const file = frame.page('linked.html', tree);
  const p = await openPage(frame.browser, file, { hash: 'search:report' });
  await settled(p, 'Search Results');
  assert.deepEqual((await view(p)).rows.sort(), ['report 2019.pdf', 'report.pdf']);
  assert.equal((await view(p)).box, 'report');

  const q = await openPage(frame.browser, file, { hash: `search:${encodeURIComponent('> report')}@/srv/docs` });
  await settled(q, 'Search Results');
  assert.deepEqual((await view(q)).rows, ['report.pdf']);
  assert.deepEqual(p.pageErrors, []);
  assert.deepEqual(q.pageErrors, []);
});
