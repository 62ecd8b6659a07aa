'use strict';
// Comparing two snapshots in the page: pages written by the real lumenfold
// from trees made here, before and after adding, removing, growing and
// touching files and folders. The chosen file is handed to the page's file
// input as a File built inside the page from the text read here, and the
// input's own change event is dispatched, the way every browser engine takes
// a file the user picked (no engine-specific file chooser API).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { makeTree, snapshot } = require('./support/lumenfold');
const { usePageTestFolder, openPage, chooseFiles } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-compare-');

const T = 1600000000;
const quoted = 'say "hi" <b> & Ünï.txt';
const grownHostile = 'Ünïcode & <i>.txt';
const freshFolder = 'Fresh & <new>';
const sharedFiles = [
  { path: 'keep.txt', content: 'abc', mtime: T },
  { path: quoted, content: 'abc', mtime: T },
  { path: 'Sub/deep.txt', content: 'abc', mtime: T },
];
const beforeTree = [...sharedFiles,
  { path: 'grow.txt', content: 'abc', mtime: T },
  { path: 'touch.txt', content: 'abc', mtime: T },
  { path: grownHostile, content: 'abc', mtime: T },
  { path: 'gone.txt', content: 'abc', mtime: T },
  { path: 'Old Name/inner.txt', content: 'abc', mtime: T },
  { path: 'Gone Dir/x.txt', content: 'abc', mtime: T },
];
const afterTree = [...sharedFiles,
  { path: 'grow.txt', content: 'abcdefghij', mtime: T },
  { path: 'touch.txt', content: 'abc', mtime: T + 100 },
  { path: grownHostile, content: 'abcdefgh', mtime: T },
  { path: 'New Name/inner.txt', content: 'abc', mtime: T },
  { path: 'Sub/new "q".txt', content: 'abc', mtime: T },
  { path: `${freshFolder}/f.txt`, content: 'abc', mtime: T },
];

// Both snapshots once for the file: the later one of another root, written
// at least a second later so that their generation times differ.
let pages = null;
function fixturePages() {
  if (pages) return pages;
  const beforeRoot = path.join(frame.dir, 'monday', 'data');
  const afterRoot = path.join(frame.dir, 'tuesday', 'share');
  makeTree(beforeRoot, beforeTree);
  makeTree(afterRoot, afterTree);
  const before = snapshot(beforeRoot, path.join(frame.dir, 'before.html'), ['-title:Monday & <co>']);
  const wait = Date.now() + 1100;
  while (Date.now() < wait) { /* the stamp counts whole seconds */ }
  const after = snapshot(afterRoot, path.join(frame.dir, 'after.html'), ['-title:Tuesday']);
  pages = { before, after, beforeRoot, afterRoot };
  return pages;
}

async function chooseFile(p, name, text) {
  await chooseFiles(p, [{ name, text }]);
  await p.waitForFunction(() => document.getElementById('compare_summary').textContent !== '' ||
    document.getElementById('compare_bar').classList.contains('compare_error'));
}

async function compareWith(p, file) {
  await chooseFile(p, path.basename(file), fs.readFileSync(file, 'utf8'));
}

const summary = (p) => p.textContent('#compare_summary');

async function rows(p) {
  return p.$$eval('#files tbody tr', (trs) => trs.map((tr) => {
    const headers = [...document.querySelectorAll('#files thead th')].map((th) => th.textContent);
    const cell = (title) => tr.cells[headers.indexOf(title)]?.textContent.trim();
    const kind = ['added', 'removed', 'changed', 'grew', 'shrank'].find((k) => tr.classList.contains(`compare-${k}`));
    return {
      name: tr.cells[0].textContent.trim(), folder: cell('Folder'), size: cell('Size'), change: kind || '', delta: cell('Change'),
      other: tr.classList.contains('compare-other'), link: !!tr.cells[0].querySelector('a'), title: tr.title,
    };
  }));
}

async function treeMarks(p) {
  return p.$$eval('#treeview a.dynatree-title', (links) => links.filter((a) => a.offsetParent !== null).map((a) => ({
    title: a.textContent,
    marks: ['compare-changed', 'compare-added', 'compare-removed'].filter((c) => a.classList.contains(c)),
    tooltip: a.title,
  })));
}

test('the newer page compared with the older file: summary, tree, rows, changes only and export', async () => {
  const { before, after } = fixturePages();
  const p = await openPage(frame.browser, after);
  assert.equal(await p.locator('#compare_bar:not([hidden])').count(), 0);
  await compareWith(p, before);
  const text = await summary(p);
  assert.match(text, /^5 added, 5 removed, 3 changed \(\+12 bytes\) — before: “Monday & <co>” \(before\.html, generated .+\); after: this page \(generated .+\) The root moved: before .+\/monday\/data, after .+\/tuesday\/share; folders are matched by their place below it\.$/);
  // It opens on the changes; the full listing is a click away.
  assert.equal(await p.isChecked('#compare_changes_only'), true);
  await p.click('#compare_changes_only');

  const marks = await treeMarks(p);
  const mark = (title) => marks.find((m) => m.title === title);
  assert.deepEqual(mark('share').marks, ['compare-changed']);
  assert.match(mark('share').tooltip, /\nChanges inside: 5 added, 5 removed, 3 changed\nSize: 27 bytes → 39 bytes, \+12 bytes \(\+44%\)$/);
  assert.deepEqual(mark(freshFolder).marks, ['compare-changed', 'compare-added']);
  assert.deepEqual(mark('New Name').marks, ['compare-changed', 'compare-added']);
  assert.match(mark('New Name').tooltip, /\nNew folder; inside: 1 added\nSize: none → 3 bytes, \+3 bytes$/);
  assert.deepEqual(mark('Sub').marks, ['compare-changed']);
  assert.match(mark('Sub').tooltip, /\nChanges inside: 1 added\nSize: 3 bytes → 6 bytes, \+3 bytes \(\+100%\)$/);

  const listed = await rows(p);
  const byName = Object.fromEntries(listed.map((r) => [r.name, r]));
  assert.deepEqual(listed.map((r) => [r.name, r.change, r.other]).sort(), [
    [freshFolder, 'added', false], ['Gone Dir', 'removed', true], ['New Name', 'added', false],
    ['Old Name', 'removed', true], ['Sub', 'grew', false],
    ['gone.txt', 'removed', true], ['grow.txt', 'changed', false], ['keep.txt', '', false],
    [quoted, '', false], ['touch.txt', 'changed', false], [grownHostile, 'changed', false],
  ].sort());
  assert.equal(byName['gone.txt'].link, false);
  assert.equal(byName['Old Name'].size, '3 bytes');
  assert.match(byName['grow.txt'].title, /^Before: 3 bytes, .+\nAfter: 10 bytes, .+\nChange: \+7 bytes \(\+233%\)$/);
  assert.equal(byName['grow.txt'].delta, 'changed: 3 bytes → 10 bytes, +7 bytes (+233%)');
  assert.match(byName['touch.txt'].delta, /^changed: 3 bytes → 3 bytes, ±0 bytes \(±0\.0%\); .+ → .+$/);
  assert.equal(byName['Sub'].delta, '+3 bytes (+100%)');
  assert.match(byName['Sub'].title, /^Before: 3 bytes\nAfter: 6 bytes\nChange: \+3 bytes \(\+100%\)$/);

  // Navigation keeps the comparison: another folder, then a search.
  await p.click('#treeview a.dynatree-title >> text=Sub');
  assert.deepEqual((await rows(p)).map((r) => [r.name, r.change]), [['deep.txt', ''], ['new "q".txt', 'added']]);
  await p.fill('#search_text', 'keep');
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
  assert.equal(await summary(p), text);

  await p.click('#treeview a.dynatree-title >> text=share');
  await p.click('#compare_changes_only');
  const changes = await rows(p);
  // By the size change, largest growth first; equal changes as a search
  // lists them: folders (grown ones first), then files, this page's, then the other's.
  assert.deepEqual(changes.map((r) => [r.name, r.folder, r.change]), [
    ['grow.txt', 'share', 'changed'], [grownHostile, 'share', 'changed'],
    ['Sub', 'share', 'grew'], [freshFolder, 'share', 'added'], ['New Name', 'share', 'added'],
    ['f.txt', `share/${freshFolder}`, 'added'], ['inner.txt', 'share/New Name', 'added'], ['new "q".txt', 'share/Sub', 'added'],
    ['touch.txt', 'share', 'changed'],
    ['Gone Dir', 'share', 'removed'], ['Old Name', 'share', 'removed'],
    ['gone.txt', 'share', 'removed'], ['x.txt', 'share/Gone Dir', 'removed'], ['inner.txt', 'share/Old Name', 'removed'],
  ]);
  assert.match(await p.textContent('#list_header'), /Changes only$/);

  // The view exports like any other: full paths of the changed files.
  await p.click('#list_footer_open_export');
  await p.click('#export_checkbox_path');
  await p.waitForFunction(() => document.getElementById('export_text').value.includes('inner.txt'));
  const exported = (await p.evaluate(() => document.getElementById('export_text').value)).trim().split('\n');
  const { afterRoot } = fixturePages();
  assert.ok(exported.includes(`${afterRoot}/Old Name/inner.txt`), exported.join('\n'));
  assert.ok(exported.includes(`${afterRoot}/${grownHostile}`), exported.join('\n'));
  // Nine files, the four folders added or removed and the one that grew: the
  // dialog opens with both kinds ticked.
  assert.ok(exported.includes(`${afterRoot}/New Name`), exported.join('\n'));
  assert.equal(exported.length, 14);
  await p.keyboard.press('Escape');

  await p.click('#compare_close');
  assert.equal(await p.locator('#compare_bar:not([hidden])').count(), 0);
  assert.deepEqual((await treeMarks(p)).filter((m) => m.marks.length > 0), []);
  assert.equal((await rows(p)).length, 8);
  assert.deepEqual(p.pageErrors, []);
});

test('the older page compared with the newer file reads the same way round', async () => {
  const { before, after } = fixturePages();
  const p = await openPage(frame.browser, before);
  await compareWith(p, after);
  assert.match(await summary(p), /^5 added, 5 removed, 3 changed \(\+12 bytes\) — before: this page \(generated .+\); after: “Tuesday” \(after\.html/);
  const marks = await treeMarks(p);
  assert.deepEqual(marks.find((m) => m.title === 'Old Name').marks, ['compare-changed', 'compare-removed']);
  await p.click('#compare_changes_only');
  const listed = await rows(p);
  assert.deepEqual(listed.filter((r) => r.other).map((r) => [r.name, r.change]).sort(),
    [[freshFolder, 'added'], ['New Name', 'added']]);
  assert.deepEqual(listed.filter((r) => r.change === 'removed').map((r) => r.name).sort(), ['Gone Dir', 'Old Name', 'gone.txt']);
  assert.deepEqual(p.pageErrors, []);
});

test('a file that is no snapshot, or one with markup in its records, runs nothing and changes nothing', async () => {
  const { before, after } = fixturePages();
  const p = await openPage(frame.browser, after);
  const dialogs = [];
  p.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
  await chooseFile(p, 'notes.html', '<html><body><p>Just a page</p><script>window.injected = 1</script></body></html>');
  assert.match(await p.textContent('#compare_status'), /Not compared\. This file holds no Lumenfold snapshot/);
  assert.equal(await p.locator('#compare_changes_only_label:not([hidden])').count(), 0);

  // Script and handlers around valid records: the records compare, nothing runs.
  const text = fs.readFileSync(before, 'utf8');
  const around = text.replace('var dirs = [];', '</script><img src=x onerror="window.injected=2"><script>window.injected=3;var dirs = [];')
    .replace('delete D.p;', 'delete D.p;window.injected=4;');
  await chooseFile(p, 'around.html', around);
  const loaded = await summary(p);
  assert.match(loaded, /^5 added, 5 removed, 3 changed/);

  // Markup inside a record refuses the file; the loaded comparison stays.
  const inside = text.replace('"keep.txt*', '"<img src=x onerror=window.injected=5>keep.txt*')
    .replace('"grow.txt*', '"<script>window.injected=6</script>*');
  await chooseFile(p, 'inside.html', inside);
  await p.waitForFunction(() => document.getElementById('compare_status').textContent.startsWith('Not compared'));
  assert.match(await p.textContent('#compare_status'), /not valid \(a character that the format escapes\)/);
  assert.equal(await summary(p), loaded);
  assert.equal(await p.evaluate(() => window.injected), undefined);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(p.requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:')), []);
  assert.deepEqual(p.pageErrors, []);
});

test('a page of hostile names compares exactly with a later one', async () => {
  const hostile = ['q"uote.txt', '<script>window.injected=1<', 'a&amp;b.txt', 'new\nline.txt',
    Buffer.from([0x62, 0x61, 0x64, 0xff, 0x2e, 0x74]), 'tab\t*star.txt', 'ls\u2028.txt', '中文 😀'];
  // The command line takes double quotes out of values, so the root holds none.
  const root = path.join(frame.dir, 'hostile', 'r&<d>');
  fs.mkdirSync(path.join(root, '<sub> "&"'), { recursive: true });
  for (const name of hostile) {
    for (const folder of [root, path.join(root, '<sub> "&"')]) {
      const file = Buffer.concat([Buffer.from(`${folder}/`), Buffer.from(name)]);
      fs.writeFileSync(file, 'abc');
      fs.utimesSync(file, T, T);
    }
  }
  const first = snapshot(root, path.join(frame.dir, 'hostile-1.html'));
  // Every hostile file in the subfolder grows; the root's stay as they were.
  for (const name of hostile) fs.appendFileSync(Buffer.concat([Buffer.from(`${root}/<sub> "&"/`), Buffer.from(name)]), 'x');
  const wait = Date.now() + 1100;
  while (Date.now() < wait) { /* a later stamp */ }
  const second = snapshot(root, path.join(frame.dir, 'hostile-2.html'));
  const p = await openPage(frame.browser, second);
  await compareWith(p, first);
  assert.match(await summary(p), new RegExp(`^0 added, 0 removed, ${hostile.length} changed \\(\\+${hostile.length} bytes\\)`));
  assert.equal(await p.isChecked('#compare_changes_only'), true);
  const listed = await rows(p);
  // The subfolder of the grown files leads, by its growth.
  assert.deepEqual([listed[0].name, listed[0].change], ['<sub> "&"', 'grew']);
  const names = listed.slice(1).map((r) => [r.name, r.change]);
  const shown = hostile.map((n) => (Buffer.isBuffer(n) ? 'bad\ufffd.t' : n));
  assert.deepEqual(names.map((n) => n[0]).sort(), shown.slice().sort());
  assert.ok(names.every((n) => n[1] === 'changed'));
  assert.equal(await p.evaluate(() => window.injected), undefined);
  assert.deepEqual(p.pageErrors, []);
});
