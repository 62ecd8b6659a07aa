'use strict';
// A snapshot written as a set of pages per subtree (-split:N) by the real
// lumenfold from a real tree, the whole set moved elsewhere, then read and
// followed in the browser: the top page's totals and links, each subtree
// page, and the way back.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { makeTree, runLumenfold } = require('./support/lumenfold');
const { usePageTestFolder, openPage, listingRows, footer, breadcrumb } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-split-');

// A folder name that needs care in a file name and in a link.
const oddName = 'Photos #1 100% "best" it\'s 照片';
// One that is not UTF-8 at all, as a POSIX file system takes it.
const badBytes = Buffer.from([0x62, 0x61, 0x64, 0xFF]);

// 13 files: the odd folder holds 8 (3 of 1 KB), bad 3, small 1, the root 1.
function makeSet() {
  const root = path.join(frame.dir, 'data');
  makeTree(root, [
    { path: 'top.txt', size: 10 },
    { path: `${oddName}/a.jpg`, size: 1024 }, { path: `${oddName}/b.jpg`, size: 1024 },
    `${oddName}/c.jpg`, `${oddName}/d.jpg`, `${oddName}/e.jpg`,
    { path: `${oddName}/2024/x.jpg`, size: 1024 }, `${oddName}/2024/y.jpg`, `${oddName}/2024/z.jpg`,
    'small/s1.txt',
  ]);
  const bad = Buffer.concat([Buffer.from(root + '/'), badBytes]);
  fs.mkdirSync(bad);
  for (const name of ['f1', 'f2', 'f3']) fs.writeFileSync(Buffer.concat([bad, Buffer.from('/' + name)]), 'xy');
  const out = path.join(frame.dir, 'written');
  fs.mkdirSync(out);
  const r = runLumenfold([`-path:${root}`, `-outfile:${path.join(out, 'snap.html')}`, '-silent', '--split=12', '-title:Fotos']);
  assert.strictEqual(r.status, 0, r.stderr);
  // The set moves as a whole: the page and its folder.
  const moved = path.join(frame.dir, 'moved elsewhere #1');
  fs.mkdirSync(moved);
  fs.renameSync(path.join(out, 'snap.html'), path.join(moved, 'snap.html'));
  fs.renameSync(path.join(out, 'snap.d'), path.join(moved, 'snap.d'));
  fs.rmSync(out, { recursive: true });
  return { root, moved };
}

let made = null;
function set() {
  if (!made) made = makeSet();
  return made;
}

// Waits for the page a click went to, its first listing shown.
async function arrived(page, fileEnding) {
  await page.waitForFunction((ending) => decodeURIComponent(location.pathname).endsWith(ending), fileEnding);
  await page.waitForLoadState('load');
  await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
}

test('the top page holds the folders down to the split points, with the subtrees\' totals', async () => {
  const { moved } = set();
  const pages = fs.readdirSync(path.join(moved, 'snap.d')).sort();
  assert.strictEqual(pages.length, 2);
  const p = await openPage(frame.browser, path.join(moved, 'snap.html'));
  assert.deepStrictEqual(p.pageErrors, []);
  // Each folder's size is its subtree's, on this page or on its own.
  const rows = await listingRows(p);
  assert.deepStrictEqual(rows.map((r) => [r.name.trim(), r.size]).sort(), [
    [oddName, '3 KB'], ['bad\uFFFD', '6 bytes'], ['small', '0 bytes'], ['top.txt', '10 bytes'],
  ].sort());
  // And its Files count is its subtree's, on this page or on its own.
  assert.deepStrictEqual(Object.fromEntries(await p.$$eval('#files tbody tr', (trs) => trs.map((tr) =>
    [tr.cells[0].textContent.trim(), tr.querySelector('td.count').textContent]))),
  { [oddName]: '8', 'bad\uFFFD': '3', small: '1', 'top.txt': '' });
  // The header counts the whole snapshot; a note names what search leaves out.
  assert.match(await p.textContent('#app_header .app_header_stats'), /^13 \D+ 5 /);
  const note = await p.$eval('#split_pages', (n) => ({ text: n.textContent, title: n.title }));
  assert.strictEqual(note.text, 'Search leaves out 2 folders on pages of their own');
  assert.ok(note.title.includes(`/data/${oddName}`), note.title);
  // Search finds the names this page holds, none of the subtrees'.
  await p.fill('#search_text', 'jpg');
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.includes('Search'));
  assert.deepStrictEqual(await listingRows(p), []);
  await p.fill('#search_text', 's1');
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 1);
  await p.context().close();
});

test('a split folder\'s link opens its page in the moved set, and that page leads back', async () => {
  const { root, moved } = set();
  const p = await openPage(frame.browser, path.join(moved, 'snap.html'));
  await p.click(`#files a.folder_link:has-text("${oddName.slice(0, 9)}")`);
  await arrived(p, '.html');
  assert.match(decodeURIComponent(await p.evaluate(() => location.pathname)), /\/moved elsewhere #1\/snap\.d\/Photos _1 100_ _best_ it_s 照片-[0-9a-f]{8}\.html$/);
  assert.deepStrictEqual(p.pageErrors, []);
  assert.deepStrictEqual(await breadcrumb(p), [`${root}/${oddName}`.split('/').pop()]);
  assert.deepStrictEqual((await listingRows(p)).map((r) => r.name.trim()),
    ['2024', 'a.jpg', 'b.jpg', 'c.jpg', 'd.jpg', 'e.jpg']);
  assert.match(await footer(p), /^1 folder \(1 KB\), 5 files \(2 KB\)$/);
  assert.strictEqual(await p.title(), `Fotos \u203A ${oddName}`);

  await p.click('#split_top_link');
  await arrived(p, '/moved elsewhere #1/snap.html');
  assert.strictEqual((await listingRows(p)).length, 4);
  await p.context().close();
});

test('choosing a split folder in the tree opens its page; its own listing is a row that does', async () => {
  const { moved } = set();
  // Reached without a click (the address names it; the records hold '"' as
  // markup), it lists one row and the subtree's counts.
  const recordPath = `${set().root}/${oddName.replace(/"/g, '&quot;')}`;
  const p = await openPage(frame.browser, path.join(moved, 'snap.html'), { hash: encodeURIComponent(recordPath) });
  const rows = await listingRows(p);
  assert.deepStrictEqual(rows.map((r) => [r.name.trim(), r.size]), [['Open the page of this folder', '3 KB']]);
  assert.strictEqual(await footer(p), 'On its own page: 1 folder, 8 files (3 KB)');
  // Tree entries of such folders are marked and say what opening them does.
  const marked = await p.$$eval('#treeview a.dynatree-title.split_page', (links) => links.map((a) => [a.textContent, a.title]));
  assert.deepStrictEqual(marked.map(([title]) => title).sort(), [oddName, 'bad\uFFFD'].sort());
  for (const [, tooltip] of marked) assert.match(tooltip, /^\S.*\nIts contents are on a page of their own/);
  await p.click('#treeview a.dynatree-title:has-text("bad")');
  await arrived(p, '.html');
  assert.match(await p.evaluate(() => location.pathname), /\/snap\.d\/bad_-[0-9a-f]{8}\.html$/);
  assert.deepStrictEqual((await listingRows(p)).map((r) => r.name.trim()), ['f1', 'f2', 'f3']);
  await p.context().close();
});
