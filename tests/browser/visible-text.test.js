'use strict';
// Names that show nothing get a visible placeholder in the listing, the tree
// and search results while links, sorting and export keep the real name;
// the export box draws control characters visibly and saves them exactly,
// with CSV cells guarded against formulas. Real pages of real trees.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { usePageTestFolder, openPage } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-visible-');

const zeroWidthFile = '\u200b';
const unseenFolder = '\u200b\u200c';
const spacesFile = '  ';
const crName = 'line\rbreak.txt';
const fixturePage = frame.snapshotOnce('data', [
  { path: zeroWidthFile, content: 'a' },
  { path: spacesFile, content: 'ab' },
  { path: '\u2060visible.txt', content: 'abc' },
  { path: `${unseenFolder}/inner.txt`, content: 'abcd' },
  { path: crName, content: 'abcde' },
  { path: '=cmd|calc.csv', content: 'x' },
], ['-link']);

// What an element shows: its own text, its placeholder, and whether it has room to click.
// Firefox reports a generated content of attr() as written, the others the text it gives.
const shown = (p, selector) => p.$$eval(selector, (els) => els.map((el) => {
  const holder = el.querySelector('.name_placeholder');
  const generated = (h) => {
    const content = getComputedStyle(h, '::after').content;
    const attr = /^attr\(([\w-]+)\)$/.exec(content);
    return attr ? JSON.stringify(h.getAttribute(attr[1]) ?? '') : content;
  };
  return {
    text: el.textContent.trim() === '' ? el.textContent : el.textContent.trim(),
    placeholder: holder ? generated(holder) : null,
    width: (holder || el).getBoundingClientRect().width,
    href: el.querySelector('a[href]')?.getAttribute('href') ?? null,
  };
}));

test('names that show nothing are drawn with their code points, everywhere they are listed', async () => {
  const { root, page } = fixturePage();
  const p = await openPage(frame.browser, page);
  const rows = await shown(p, '#files tbody td:first-child');
  const row = (text) => rows.find((r) => r.text === text);
  assert.equal(row(zeroWidthFile).placeholder, '"(U+200B)"');
  assert.equal(row(spacesFile).placeholder, '"(U+0020 U+0020)"');
  assert.equal(row(unseenFolder).placeholder, '"(U+200B U+200C)"');
  assert.equal(row('\u2060visible.txt').placeholder, null);
  for (const name of [zeroWidthFile, spacesFile, unseenFolder]) assert.ok(row(name).width > 20, name);
  // The link is the real name's.
  assert.ok(row(zeroWidthFile).href.endsWith(`/data/${zeroWidthFile}`));

  // Sorting by name sorts the real names: the placeholders' text is not the cells' text.
  await p.click('#files thead th:nth-child(1)');
  const sorted = (await p.$$eval('#files tbody td:first-child', (cells) => cells.map((c) => c.textContent)));
  assert.ok(sorted.every((t) => !t.includes('(U+')));

  // The tree entry has something to click, and the click opens the folder.
  const tree = await shown(p, '#treeview a.dynatree-title');
  assert.equal(tree.find((t) => t.text === unseenFolder).placeholder, '"(U+200B U+200C)"');
  await p.locator('#treeview .name_placeholder').first().click();
  await p.waitForFunction(() => document.querySelector('#files tbody')?.textContent.includes('inner.txt'));
  assert.equal((await shown(p, '#list_header a.folder_link')).pop().placeholder, '"(U+200B U+200C)"');

  // Search results, and the export of them with full paths.
  await p.fill('#search_text', '*');
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
  const found = await shown(p, '#files tbody td:first-child');
  assert.equal(found.find((r) => r.text === zeroWidthFile).placeholder, '"(U+200B)"');
  assert.equal(found.find((r) => r.text === unseenFolder).placeholder, '"(U+200B U+200C)"');
  await p.click('#list_footer_open_export');
  await p.click('#export_checkbox_path');
  const exported = (await p.inputValue('#export_text')).split('\n');
  assert.ok(exported.includes(`${root}/${zeroWidthFile}`));
  assert.ok(exported.includes(`${root}/${unseenFolder}`));
  assert.deepEqual(p.pageErrors, []);
});

test('the export box draws control characters visibly and says the file is exact; CSV cells are guarded', async () => {
  const { page } = fixturePage();
  const p = await openPage(frame.browser, page);
  await p.click('#list_footer_open_export');
  const box = await p.inputValue('#export_text');
  assert.ok(box.split('\n').includes('line\u240dbreak.txt'), box);
  assert.equal(await p.isVisible('#export_exact_note'), true);
  const save = async () => {
    const [download] = await Promise.all([p.waitForEvent('download'), p.click('#export_save')]);
    return fs.readFileSync(await download.path(), 'utf8');
  };
  assert.ok((await save()).split('\n').includes('line\rbreak.txt'));

  await p.click('#export_checkbox_csv');
  const csvBox = await p.inputValue('#export_text');
  assert.ok(csvBox.includes('"line\u240dbreak.txt"'));
  assert.ok(csvBox.includes('"\'=cmd|calc.csv"'));
  const csv = await save();
  assert.ok(csv.includes('"line\rbreak.txt"'));
  assert.ok(csv.includes('"\'=cmd|calc.csv"'));

  // JSON shows its own escapes; no note is needed there.
  await p.click('#export_checkbox_json');
  assert.ok((await p.inputValue('#export_text')).includes('"line\\rbreak.txt"'));
  assert.equal(await p.isVisible('#export_exact_note'), false);
  assert.deepEqual(p.pageErrors, []);
});
