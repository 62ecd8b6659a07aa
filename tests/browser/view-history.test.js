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

test('Back and Forward go through the space views and the treemap, and back to where the list was scrolled', async () => {
  const many = { ...tree, files: Array.from({ length: 300 }, (_, i) => ({ name: `n${String(i).padStart(3, '0')}.txt`, size: i, modified: 1 })) };
  const p = await openPage(frame.browser, frame.page('views.html', many));
  const shownNow = () => p.evaluate(() => ({
    hash: decodeURIComponent(location.hash), header: document.getElementById('list_header').textContent,
    treemap: document.querySelector('#treemap svg > title')?.textContent ?? null,
    first: document.querySelector('#files:not([hidden]) tbody tr')?.cells[0].textContent.trim() ?? null,
  }));
  const steps = [];
  const note = async () => steps.push(await shownNow());

  // The root scrolled down, then a folder, its views, a type's files and the treemap.
  await p.$eval('#list_files', (area) => { area.scrollTop = 2000; });
  await p.waitForFunction(() => document.querySelector('#files tbody tr').cells[0].textContent.trim() !== 'docs');
  await note();
  const scrolled = await p.$eval('#list_files', (area) => area.scrollTop);
  await p.click('#treeview a.dynatree-title >> text=docs');
  await settled(p, 'srvdocs');
  await note();
  for (const [action, header] of [['#view_largest', 'Largest files'], ['#view_types', 'File types']]) {
    await p.click(action);
    await p.waitForFunction((h) => document.getElementById('list_header').textContent.endsWith(h), header);
    await note();
  }
  await p.click('#files a.space_type_link[data-extension="pdf"]');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.endsWith('File types: pdf'));
  await note();
  await p.click('#treeview a.dynatree-title >> text=docs');
  await settled(p, 'srvdocs');
  await note();
  await p.click('#view_treemap');
  await p.waitForSelector('#treemap svg');
  await note();
  assert.deepEqual(steps.map((s) => s.hash), ['#/srv', '#/srv/docs', '#largest:/srv/docs', '#types:/srv/docs',
    '#types:pdf@/srv/docs', '#/srv/docs', '#treemap:/srv/docs']);

  const go = async (way, expected, what) => {
    await p.evaluate((w) => (w === 'back' ? history.back() : history.forward()), way);
    await p.waitForFunction((h) => decodeURIComponent(location.hash) === h, expected.hash);
    await p.waitForFunction((e) => document.getElementById('list_header').textContent === e.header &&
      (document.querySelector('#treemap svg > title')?.textContent ?? null) === e.treemap, expected);
    assert.deepEqual(await shownNow(), expected, what);
  };
  for (let i = steps.length - 2; i >= 0; i--) await go('back', steps[i], `back to ${steps[i].hash}`);
  assert.equal(await p.$eval('#list_files', (area) => area.scrollTop), scrolled);
  for (let i = 1; i < steps.length; i++) await go('forward', steps[i], `forward to ${steps[i].hash}`);

  // A link to a view opens it.
  const q = await openPage(frame.browser, frame.page('views.html', many), { hash: 'types:pdf@/srv/docs' });
  await q.waitForFunction(() => document.getElementById('list_header').textContent.endsWith('File types: pdf'));
  assert.equal(await q.textContent('#treeview .dynatree-active a.dynatree-title').catch(() => null), null);
  assert.deepEqual(p.pageErrors, []);
  assert.deepEqual(q.pageErrors, []);
});
