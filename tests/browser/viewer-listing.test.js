'use strict';
// The worked example (C:/Data with "A b" and Pics) and other Windows-root
// snapshots, on hand-made pages: tree, hash, breadcrumb, rows, sorting,
// counts and file links.
const test = require('node:test');
const assert = require('node:assert');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder, openPage, listingRows, breadcrumb, footer, treeEntries, hash } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-viewer-');
const page = (name, tree, options) => frame.page(name, tree, options);

const names = (rows) => rows.map((r) => r.name);

test('the root listing, tree and model of the worked example', async () => {
  const p = await openPage(frame.browser, page('worked.html', workedExample()));
  assert.deepStrictEqual(p.pageErrors, []);
  assert.deepStrictEqual(await treeEntries(p), [
    { title: 'Data', tooltip: '3 KB', depth: 1, active: true },
    { title: 'A b', tooltip: '0 bytes', depth: 2, active: false },
    { title: 'Pics', tooltip: '2 KB', depth: 2, active: false },
  ]);
  assert.deepStrictEqual(await breadcrumb(p), ['Data']);
  assert.strictEqual(await p.locator('#list_header span.path_divider').count(), 1);
  assert.strictEqual(await p.locator('#parent_folder').count(), 0);
  assert.strictEqual(await p.getAttribute('#files', 'class'), 'tablesorter');
  const rows = await listingRows(p);
  assert.deepStrictEqual(rows.map((r) => [r.name, r.size]),
    [[' A b', '0 bytes'], [' Pics', '2 KB'], ['readme.txt', '1 KB'], ['x&y.txt', '5 bytes']]);
  assert.deepStrictEqual(await p.$$eval('#files thead th', (th) => th.map((c) => c.textContent)), ['Name', 'Size', 'Share', 'Files', 'Modified']);
  assert.strictEqual(await footer(p), '2 folders (2 KB), 2 files (1 KB)');
  assert.strictEqual(await hash(p), '#C:/Data');
  assert.strictEqual(await p.textContent('#tot_size'), '3 KB');
  // The records changed no built-in prototype, and the append alias is gone.
  const model = await p.evaluate(() => ({ p: [].p, ownP: D.p, dirs: dirs.length, same: D === dirs }));
  assert.deepStrictEqual(model, { p: undefined, ownP: undefined, dirs: 3, same: true });
});

test('a hash at start picks the folder shown', async () => {
  const file = page('hash.html', workedExample());
  const cases = [
    // [hash, expected hash afterwards, breadcrumb, active tree entry]
    ['C:/Data/Pics', '#C:/Data/Pics', ['Data', 'Pics'], 'Pics'],
    ['C:/Data', '#C:/Data', ['Data'], 'Data'],
    ['C:/Nothing', '', ['Data'], 'Data'],
    ['c:/data/pics', '', ['Data'], 'Data'],
    ['C:/Data/A%20b', '#C:/Data/A%20b', ['Data', 'A b'], 'A b'],
  ];
  for (const [start, after, crumbs, active] of cases) {
    const p = await openPage(frame.browser, file, { hash: start });
    assert.strictEqual(await hash(p), after, start);
    assert.deepStrictEqual(await breadcrumb(p), crumbs, start);
    assert.deepStrictEqual((await treeEntries(p)).filter((e) => e.active).map((e) => e.title), [active], start);
    assert.strictEqual(await p.locator('#treeview span.dynatree-active a').evaluate((a) => getComputedStyle(a).fontWeight), '700');
    await p.context().close();
  }
});

test('folder links of the list, the parent entry and the breadcrumb navigate', async () => {
  const p = await openPage(frame.browser, page('links.html', workedExample()));
  await p.click('#list_files a.folder_link >> text=Pics');
  assert.deepStrictEqual(await breadcrumb(p), ['Data', 'Pics']);
  assert.strictEqual(await p.locator('#list_header span.path_divider').count(), 2);
  assert.strictEqual(await hash(p), '#C:/Data/Pics');
  assert.strictEqual(await p.textContent('#parent_folder'), ' [..]');
  assert.strictEqual(await p.getAttribute('#parent_folder a', 'data-folder'), '0');
  assert.strictEqual(await p.getAttribute('#files', 'class'), 'tablesorter has-parent-folder');
  const rows = await listingRows(p);
  assert.deepStrictEqual(rows.map((r) => [r.name, r.size]), [['a.jpg', '2 KB'], ['b.jpg', ' bytes']]);
  assert.strictEqual(rows[1].date, await p.evaluate(() => new Date(0).toLocaleString()));
  assert.strictEqual(await footer(p), '0 folders (0 bytes), 2 files (2 KB)');
  assert.deepStrictEqual((await treeEntries(p)).filter((e) => e.active).map((e) => e.title), ['Pics']);

  // The folder shown, clicked again in the breadcrumb, changes nothing.
  await p.evaluate(() => { document.getElementById('files').dataset.marker = 'same'; });
  await p.click('#list_header a.folder_link >> text=Pics');
  assert.strictEqual(await p.getAttribute('#files', 'data-marker'), 'same');

  await p.click('#parent_folder a');
  assert.deepStrictEqual(await breadcrumb(p), ['Data']);
  await p.click('#list_files a.folder_link >> text=A b');
  assert.strictEqual(await footer(p), '0 folders (0 bytes), 0 files (0 bytes)');
  assert.strictEqual(await p.locator('#files tbody tr').count(), 0);
  await p.click('#files thead th >> nth=0');  // an empty table does not sort
  await p.click('#list_header a.folder_link >> text=Data');
  assert.strictEqual(await hash(p), '#C:/Data');
  assert.strictEqual(p.url().endsWith('#C:/Data'), true);
  assert.deepStrictEqual(p.pageErrors, []);
});

test('sorting: first click descending, then ascending; Shift adds a key', async () => {
  const tree = workedExample('C:/Data', [{ name: 'big.bin', size: 1200, modified: 1589450000 }]);
  const p = await openPage(frame.browser, page('sort.html', tree));
  const heading = (i) => p.locator('#files thead th').nth(i);
  const classes = () => p.$$eval('#files thead th', (th) => th.map((c) => c.className));
  assert.deepStrictEqual(await classes(), ['header', 'header', 'header', 'header', 'header']);

  await heading(0).click();
  assert.deepStrictEqual(names(await listingRows(p)), ['x&y.txt', 'readme.txt', 'big.bin', ' Pics', ' A b']);
  assert.deepStrictEqual(await classes(), ['header headerSortUp', 'header', 'header', 'header', 'header']);
  await heading(0).click();
  assert.deepStrictEqual(names(await listingRows(p)), [' A b', ' Pics', 'big.bin', 'readme.txt', 'x&y.txt']);
  assert.deepStrictEqual(await classes(), ['header headerSortDown', 'header', 'header', 'header', 'header']);

  // Size: equal sizes (readme.txt, big.bin) keep the order the listing built.
  await heading(1).click();
  assert.deepStrictEqual(names(await listingRows(p)), [' Pics', 'readme.txt', 'big.bin', 'x&y.txt', ' A b']);
  assert.deepStrictEqual(await classes(), ['header', 'header headerSortUp', 'header', 'header', 'header']);
  // Shift-click adds Modified (descending) as a second key (Share and Files stand between).
  await heading(4).click({ modifiers: ['Shift'] });
  assert.deepStrictEqual(names(await listingRows(p)), [' Pics', 'readme.txt', 'big.bin', 'x&y.txt', ' A b']);
  await heading(4).click({ modifiers: ['Shift'] });
  assert.deepStrictEqual(names(await listingRows(p)), [' Pics', 'big.bin', 'readme.txt', 'x&y.txt', ' A b']);
  assert.deepStrictEqual(await classes(), ['header', 'header headerSortUp', 'header', 'header', 'header headerSortDown']);
  // Each heading alternates on its own: Name's third click is descending again.
  await heading(0).click();
  assert.deepStrictEqual(names(await listingRows(p)), ['x&y.txt', 'readme.txt', 'big.bin', ' Pics', ' A b']);
  assert.deepStrictEqual(await classes(), ['header headerSortUp', 'header', 'header', 'header', 'header']);

  // A folder shown again keeps the last sort, and the next click on its heading goes on from it.
  await p.click('#list_files a.folder_link >> text=Pics');
  await p.click('#parent_folder a');
  assert.deepStrictEqual(names(await listingRows(p)), ['x&y.txt', 'readme.txt', 'big.bin', ' Pics', ' A b']);
  assert.deepStrictEqual(await classes(), ['header headerSortUp', 'header', 'header', 'header', 'header']);
  await heading(0).click();
  assert.deepStrictEqual(names(await listingRows(p)), [' A b', ' Pics', 'big.bin', 'readme.txt', 'x&y.txt']);
});

// Sizes and times that could not be read (empty in the records) sort below
// every real value: last in descending order, first in ascending, in the
// order the listing built them among themselves. Enough rows that each
// engine's own sort algorithm would show a comparison that is not consistent.
test('sorting: sizes and times that could not be read sort below every real value', async () => {
  const files = Array.from({ length: 40 }, (_, i) => (i % 3 === 1
    ? { name: `f${String(i).padStart(2, '0')}.dat`, size: '', modified: '' }
    : { name: `f${String(i).padStart(2, '0')}.dat`, size: ((i * 37) % 11) * 100, modified: 1600000000 + ((i * 13) % 7) * 60 }));
  const tree = { name: 'C:/Data', modified: 1600000000, files, folders: [
    { name: 'No time', modified: '' },
    { name: 'Timed', modified: 1600000120, files: [{ name: 'inner.dat', size: 300, modified: 1 }] },
  ] };
  const p = await openPage(frame.browser, page('sort-unreadable.html', tree));
  // The rows in build order with their keys (NaN for what could not be read).
  const rows = [
    { name: ' No time', size: 0, time: NaN },
    { name: ' Timed', size: 300, time: 1600000120 },
    ...files.map((f) => ({ name: f.name, size: f.size === '' ? NaN : f.size, time: f.modified === '' ? NaN : f.modified })),
  ];
  const below = (x, y) => (Number.isNaN(x) ? (Number.isNaN(y) ? 0 : -1) : Number.isNaN(y) ? 1 : x - y);
  const expected = (keys) => rows.map((_, i) => i).sort((a, b) => {
    for (const [key, descending] of keys) {
      const c = Math.sign(below(rows[a][key], rows[b][key]));
      if (c !== 0) return descending ? -c : c;
    }
    return a - b;
  }).map((i) => rows[i].name);
  const heading = (i, shift) => p.locator('#files thead th').nth(i).click(shift ? { modifiers: ['Shift'] } : {});
  const cases = [
    // [heading, Shift, keys of the whole sort]
    [1, false, [['size', true]]],
    [1, false, [['size', false]]],
    [4, false, [['time', true]]],
    [4, false, [['time', false]]],
    // Size descending again; the rows without a size are told apart by their time.
    [1, false, [['size', true]]],
    [4, true, [['size', true], ['time', true]]],
  ];
  for (const [column, shift, keys] of cases) {
    await heading(column, shift);
    assert.deepStrictEqual(names(await listingRows(p)), expected(keys), JSON.stringify(keys));
  }
  assert.deepStrictEqual(p.pageErrors, []);
});

test('the parent entry stays above the rows when the table is sorted or scrolled', async () => {
  const more = Array.from({ length: 60 }, (_, i) => ({ name: `z${String(i).padStart(2, '0')}`, size: 0, modified: 1 }));
  const tree = { name: 'C:/Data', modified: 1, folders: [{ name: 'Sub', modified: 2,
    files: [{ name: 'a', size: 1, modified: 1 }, { name: 'b', size: 2, modified: 2 }, ...more] }] };
  const p = await openPage(frame.browser, page('parent.html', tree), { hash: 'C:/Data/Sub' });
  const before = await p.locator('#parent_folder').boundingBox();
  await p.locator('#files thead th').nth(1).click();
  assert.deepStrictEqual(names(await listingRows(p)).slice(0, 2), ['b', 'a']);
  assert.deepStrictEqual(await p.locator('#parent_folder').boundingBox(), before);
  const inBand = () => p.evaluate(() => {
    const box = (el) => el.getBoundingClientRect();
    const entry = box(document.getElementById('parent_folder'));
    const rule = box(document.getElementById('parent_folder_border'));
    const head = box(document.querySelector('#files thead tr'));
    const firstRow = box(document.querySelector('#files tbody tr'));
    // Between the heading row and the first row.
    return entry.top >= head.bottom && entry.bottom <= firstRow.top && rule.top >= entry.bottom - 1 &&
        rule.bottom <= firstRow.top + 1;
  });
  assert.strictEqual(await inBand(), true, 'the parent entry lies in the band above the first row');
  await p.evaluate(() => { document.getElementById('list_files').scrollTop = 200; });
  assert.strictEqual(await p.evaluate(() => document.getElementById('list_files').scrollTop), 200, 'the list scrolls');
  assert.strictEqual(await inBand(), true, 'scrolled with the table');
});

test('file links for drive, web, empty and network link roots', async () => {
  const tree = workedExample('C:/Data', [{ name: 'a#b.txt', size: 3, modified: 1 }]);
  const cases = [
    // [link root, protocol, readme.txt, a#b.txt, Pics/a.jpg]
    ['C:/Data/', 'file://', 'file://C:/Data/readme.txt', 'file://C:/Data/a%23b.txt', 'file://C:/Data/Pics/a.jpg'],
    ['http://example.org/data/', '', 'http://example.org/data/readme.txt', 'http://example.org/data/a%23b.txt', 'http://example.org/data/Pics/a.jpg'],
    ['', '', 'readme.txt', 'a%23b.txt', 'Pics/a.jpg'],
    ['//nas/share/', '', '/nas/share/readme.txt', '/nas/share/a%23b.txt', '/nas/share/Pics/a.jpg'],
  ];
  for (const [linkRoot, linkProtocol, readme, hashName, jpg] of cases) {
    const file = page('linked.html', tree, { linkFiles: true, linkRoot, linkProtocol });
    const p = await openPage(frame.browser, file);
    const rows = await listingRows(p);
    const byName = Object.fromEntries(rows.map((r) => [r.name, r.href]));
    assert.strictEqual(byName['readme.txt'], readme, linkRoot);
    assert.strictEqual(byName['a#b.txt'], hashName, linkRoot);
    assert.strictEqual(byName['x&y.txt'], readme.replace('readme.txt', 'x&y.txt'), linkRoot);
    assert.strictEqual(byName[' A b'], null);
    await p.click('#list_files a.folder_link >> text=Pics');
    assert.strictEqual((await listingRows(p))[0].href, jpg, linkRoot);
    await p.context().close();
  }
  const unlinked = await openPage(frame.browser, page('unlinked.html', tree));
  assert.deepStrictEqual((await listingRows(unlinked)).map((r) => r.href), [null, null, null, null, null]);
});

test('drive-root and network-root snapshots', async () => {
  const drive = { name: 'C:/', modified: 1, files: [{ name: 'boot.ini', size: 10, modified: 1 }],
    folders: [{ name: 'Temp', modified: 1, files: [{ name: 't.txt', size: 1, modified: 1 }] }] };
  const p = await openPage(frame.browser, page('drive.html', drive, { linkFiles: true, linkRoot: 'C:/', linkProtocol: 'file://' }));
  assert.deepStrictEqual((await treeEntries(p)).map((e) => e.title), ['C:\\', 'Temp']);
  assert.deepStrictEqual(await breadcrumb(p), ['C']);
  assert.strictEqual(await hash(p), '#C:/');
  await p.click('#list_files a.folder_link >> text=Temp');
  assert.deepStrictEqual(await breadcrumb(p), ['C', 'Temp']);
  assert.strictEqual((await listingRows(p))[0].href, 'file://C:/Temp/t.txt');

  const share = { name: '//nas/share', modified: 1, folders: [{ name: 'Docs', modified: 1 }] };
  const s = await openPage(frame.browser, page('share.html', share));
  assert.deepStrictEqual((await treeEntries(s)).map((e) => e.title), ['share', 'Docs']);
  assert.deepStrictEqual(await breadcrumb(s), ['share']);
  assert.deepStrictEqual(s.pageErrors, []);

  const lone = { name: 'C:/Empty', modified: 1 };
  const e = await openPage(frame.browser, page('lone.html', lone));
  assert.strictEqual(await e.locator('#treeview span.dynatree-node').count(), 1);
  assert.strictEqual(await e.locator('#treeview span.dynatree-expander').count(), 0);
  assert.strictEqual(await footer(e), '0 folders (0 bytes), 0 files (0 bytes)');
});
