'use strict';
// Pages made by the real lumenfold from trees made here: a POSIX root, and
// hostile names that must show as themselves and never run as markup or script.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { makeTree, snapshot } = require('./support/lumenfold');
const { usePageTestFolder, openPage, listingRows, breadcrumb, footer, treeEntries, hash } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-viewer-posix-');

const hostileNames = [
  'say "hi".txt',
  "it's.txt",
  '<script>window.injected=1<',
  '<img src=x onerror="window.injected=2">',
  'star*name.txt',
  'line\nbreak.txt',
  'tab\there.txt',
  'a&b.txt',
  '&amp;lt;.txt',
  'back\\slash.txt',
  '100% #1?.txt',
  'para\u2028sep.txt',
  '中文 名字.txt',
];
const hostileFolder = '<b>bold<b> & "q" *';

test('a POSIX root: "/" paths, the root named by its last component, file:/// links', async () => {
  const root = path.join(frame.dir, 'data');
  makeTree(root, [{ path: 'top.txt', content: 'abc' }, { path: 'Pics/a.jpg', size: 2048 }, 'Empty/']);
  const file = snapshot(root, path.join(frame.dir, 'posix.html'), [`-link:${root}`]);
  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual(p.pageErrors, []);
  assert.deepStrictEqual((await treeEntries(p)).map((e) => [e.title, e.tooltip]),
    [['data', '2 KB'], ['Empty', '0 bytes'], ['Pics', '2 KB']]);
  assert.deepStrictEqual(await breadcrumb(p), ['data']);
  assert.strictEqual(await hash(p), `#${root}`);
  assert.strictEqual((await listingRows(p)).find((r) => r.name === 'top.txt').href, `file://${root}/top.txt`);
  await p.click('#list_files a.folder_link >> text=Pics');
  assert.strictEqual((await listingRows(p))[0].href, `file://${root}/Pics/a.jpg`);
  assert.strictEqual(await footer(p), '0 folders (0 bytes), 1 file (2 KB)');
  assert.strictEqual(await hash(p), `#${root}/Pics`);
});

test('the POSIX root "/" shows as "/" in the tree and the breadcrumb', async () => {
  const tree = { name: '/', modified: 1, files: [{ name: 'vmlinuz', size: 10, modified: 1 }],
    folders: [{ name: 'etc', modified: 1, files: [{ name: 'hosts', size: 5, modified: 1 }] }] };
  const file = frame.page('slash.html', tree, { linkFiles: true, linkRoot: '/', linkProtocol: 'file://' });
  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual((await treeEntries(p)).map((e) => e.title), ['/', 'etc']);
  assert.deepStrictEqual(await breadcrumb(p), ['/']);
  assert.strictEqual(await hash(p), '#/');
  assert.strictEqual((await listingRows(p))[1].href, 'file:///vmlinuz');
  await p.click('#list_files a.folder_link >> text=etc');
  assert.deepStrictEqual(await breadcrumb(p), ['/', 'etc']);
  assert.strictEqual((await listingRows(p))[0].href, 'file:///etc/hosts');
  assert.strictEqual(await hash(p), '#/etc');
});

test('hostile names show as themselves, link to themselves and run nothing', async () => {
  // The root's own name is hostile too: the link root carries it into every link.
  const rootName = 'hostile & 100% #1?';
  const root = path.join(frame.dir, rootName);
  makeTree(root, [...hostileNames.map((n) => ({ path: n, content: 'x' })), { path: `${hostileFolder}/inner.txt`, content: 'y' }]);
  const file = snapshot(root, path.join(frame.dir, 'hostile.html'), [`-link:${root}`, '-title:<i>t</i> & x']);
  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual(p.pageErrors, []);
  assert.strictEqual(await p.evaluate(() => window.injected), undefined);
  assert.strictEqual(await p.locator('#list_files script, #list_files img, #list_files b, #treeview b').count(), 0);

  const rows = await listingRows(p);
  const fileRows = rows.filter((r) => !r.name.startsWith(' '));
  assert.deepStrictEqual(fileRows.map((r) => r.name).sort(), [...hostileNames].sort());
  for (const row of fileRows) {
    const url = new URL(row.href);
    assert.strictEqual(url.protocol, 'file:', row.name);
    assert.strictEqual(decodeURIComponent(url.pathname), `${root}/${row.name}`, row.name);
    assert.strictEqual(url.hash, '', row.name);
    assert.strictEqual(url.search, '', row.name);
  }
  assert.deepStrictEqual(rows.filter((r) => r.name.startsWith(' ')).map((r) => r.name), [` ${hostileFolder}`]);
  assert.deepStrictEqual((await treeEntries(p)).map((e) => e.title), [rootName, hostileFolder]);
  assert.strictEqual(await p.textContent('h1'), '<i>t</i> & x');

  await p.click('#treeview a.dynatree-title >> nth=1');
  assert.deepStrictEqual(await breadcrumb(p), [rootName, hostileFolder]);
  const row = (await listingRows(p))[0];
  assert.strictEqual(decodeURIComponent(new URL(row.href).pathname), `${root}/${hostileFolder}/inner.txt`);
  assert.strictEqual(await p.evaluate(() => window.injected), undefined);
});

test('a folder path with spaces, "%" and other letters is found again from the hash', async () => {
  const root = path.join(frame.dir, 'hashes');
  const folders = ['A b', '100%', 'Ünïcødé 名', '%41'];
  makeTree(root, folders.map((f) => `${f}/`));
  const file = snapshot(root, path.join(frame.dir, 'hashes.html'));
  for (const folder of folders) {
    const p = await openPage(frame.browser, file);
    await p.click(`#list_files a.folder_link >> text="${folder}"`);
    const written = (await hash(p)).slice(1);
    await p.context().close();
    const reopened = await openPage(frame.browser, file, { hash: written });
    assert.deepStrictEqual(await breadcrumb(reopened), ['hashes', folder], folder);
    assert.strictEqual(await hash(reopened), `#${written}`, folder);
    await reopened.context().close();
  }
});
