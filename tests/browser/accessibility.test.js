'use strict';
// The page for keyboard and screen-reader users, checked by tools written
// elsewhere: html-validate over the page as lumenfold writes it and over the
// document of each main view as the browser holds it, and axe-core over each
// view; then the Tab order through the page and its boxes.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { makeTree, snapshot } = require('./support/lumenfold');
const { startBrowser, usePageTestFolder, openPage, chooseFiles } = require('./support/viewer');
const { markupErrors, serialisedDocument, axeFindings, controlContrasts } = require('./support/accessibility');

const frame = usePageTestFolder('lumenfold-accessibility-');

const T = 1700000000;
// Several rows of one folder in search results and the largest files (each
// row links its folder), folders and files at two levels, kinds of files for
// the types and the treemap's colours.
const tree = [
  { path: 'Photos/a.jpg', size: 400000, mtime: T },
  { path: 'Photos/b.jpg', size: 300000, mtime: T },
  { path: 'Photos/c.png', size: 200000, mtime: T },
  { path: 'Photos/2023/d.jpg', size: 150000, mtime: T },
  { path: 'Docs/report.txt', size: 90000, mtime: T },
  { path: 'Docs/notes.txt', size: 80000, mtime: T },
  { path: 'Docs/plan & <draft>.txt', size: 70000, mtime: T },
  { path: 'music.mp3', size: 250000, mtime: T },
  { path: 'readme.txt', size: 1200, mtime: T },
];

let pages = null;
function fixturePages() {
  if (pages) return pages;
  const root = path.join(frame.dir, 'share');
  const older = path.join(frame.dir, 'older', 'share');
  makeTree(older, tree.filter((e) => !e.path.startsWith('Docs/')).concat([{ path: 'gone.txt', size: 10, mtime: T }]));
  makeTree(root, tree);
  pages = {
    older: snapshot(older, path.join(frame.dir, 'older.html')),
    page: snapshot(root, path.join(frame.dir, 'share.html'), ['-title:Share & <co>']),
  };
  return pages;
}

async function searchFor(p, query) {
  await p.fill('#search_text', query);
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.querySelector('#list_header')?.textContent.includes('Search Results'));
}

async function compareWithOlder(p) {
  const text = fs.readFileSync(fixturePages().older, 'utf8');
  await chooseFiles(p, [{ name: 'older.html', text }]);
  await p.waitForFunction(() => document.getElementById('compare_summary').textContent !== '');
}

const phone = { viewport: { width: 390, height: 844 }, touch: true, mobile: true };

// Each main view: how the page is opened and what is done to show the view.
const views = [
  { name: 'listing', act: async () => {} },
  { name: 'search results', act: (p) => searchFor(p, '.') },
  { name: 'largest files', act: (p) => p.click('#view_largest') },
  { name: 'file types', act: (p) => p.click('#view_types') },
  { name: 'treemap', act: async (p) => {
    await p.click('#view_treemap');
    await p.waitForSelector('#treemap .treemap_items button');
  } },
  { name: 'comparison', act: compareWithOlder },
  { name: 'export dialog', act: async (p) => {
    await p.click('#list_footer_open_export');
    await p.waitForFunction(() => getComputedStyle(document.getElementById('export_lightbox')).opacity === '1');
  } },
  { name: 'help panel', act: (p) => p.click('.app_header_search_help') },
  { name: 'dark scheme', options: { colorScheme: 'dark' }, act: async () => {} },
  { name: 'dark help panel', options: { colorScheme: 'dark' }, act: (p) => p.click('.app_header_search_help') },
  { name: 'dark export dialog', options: { colorScheme: 'dark' }, act: async (p) => {
    await p.click('#export_checkbox_plain').catch(() => {});
    await p.click('#list_footer_open_export');
    await p.waitForFunction(() => getComputedStyle(document.getElementById('export_lightbox')).opacity === '1');
  } },
  { name: 'phone width', options: phone, act: async () => {} },
  { name: 'phone width, folder panel', options: phone, act: (p) => p.click('#tree_toggle') },
];

test('the page as written validates', async () => {
  const html = fs.readFileSync(fixturePages().page, 'utf8');
  assert.deepEqual(await markupErrors(html), []);
});

for (const view of views) {
  test(`the ${view.name} validates and axe-core finds nothing serious`, async (t) => {
    const p = await openPage(frame.browser, fixturePages().page, view.options);
    await view.act(p);
    assert.deepEqual(await markupErrors(await serialisedDocument(p)), [], 'markup');
    const findings = await axeFindings(p);
    for (const finding of findings.others) t.diagnostic(`axe-core, not serious: ${finding}`);
    assert.deepEqual(findings.failures, [], 'axe-core');
    assert.deepEqual(p.pageErrors, []);
    // The page asks for nothing but itself: its icon is inline.
    assert.deepEqual(p.requests.filter((url) => !url.startsWith('file:') && !url.startsWith('data:')), []);
    await p.context().close();
  });
}

// Controls whose edge or fill, and focus ring, must stand out by 3:1 (text is axe-core's).
const controls = {
  'search box': '#search_text', 'search help': '.app_header_search_help', compare: '#compare_open',
  'colour scheme': '#theme_toggle', language: '#language_switch', 'view button': '#view_largest', 'size mode': '#size_mode',
  'export opener': '#list_footer_open_export',
  breadcrumb: '#list_header a.folder_link', heading: '#files th button', 'list area': '#list_files',
};

for (const colorScheme of ['light', 'dark']) {
  test(`in the ${colorScheme} scheme every control and its focus ring stand out by 3:1`, async () => {
    // A browser of its own, whose one window has the focus: WebKit matches
    // :focus only in the focused window, which a window opened later by the
    // same browser need not be.
    const { browser, close } = await startBrowser();
    try {
      const p = await openPage(browser, fixturePages().page, { colorScheme });
      assert.equal(await p.evaluate(() => document.hasFocus()), true);
      // The size mode's switch is there only for pages that know sizes on disk.
      const shown = await p.evaluate((all) => Object.fromEntries(Object.entries(all)
        .filter(([, selector]) => selector !== '#size_mode' || document.querySelector(selector))), controls);
      const found = await controlContrasts(p, shown);
      const weak = Object.entries(found).filter(([, c]) => c === 'missing' || c.control < 3 || c.ring < 3);
      assert.deepEqual(weak, []);
    } finally {
      await close();
    }
  });
}

// Where the focus is, as a short name: an id, else a class, with the text of a link.
const focusName = (p) => p.evaluate(() => {
  const el = document.activeElement;
  if (!el || el === document.body) return 'body';
  if (el.id) return `#${el.id}`;
  if (el.matches('li[role="treeitem"]')) return 'tree';
  if (el.matches('.vsplitbar a')) return 'splitter';
  if (el.matches('#list_header a')) return `breadcrumb ${el.textContent.trim()}`;
  if (el.matches('.app_header_stats a')) return 'program link';
  if (el.matches('th > button')) return `heading ${el.textContent}`;
  return `.${el.className}`;
});

async function tabWalk(p, steps, key = 'Tab') {
  const seen = [];
  for (let i = 0; i < steps; i++) {
    await p.keyboard.press(key);
    seen.push(await focusName(p));
  }
  return seen;
}

test('Tab reaches every control once, in the order they stand, and the rows not at all', async () => {
  const p = await openPage(frame.browser, fixturePages().page);
  const sizeMode = (await p.locator('#size_mode').count()) > 0 ? ['#size_mode'] : [];
  // Where the browser can choose a folder, a folder of pages can be compared too.
  const compareFolder = (await p.isVisible('#compare_open_folder')) ? ['#compare_open_folder'] : [];
  const expected = ['#language_switch', '#theme_toggle', '#search_text', '.app_header_search_help', '#compare_open', ...compareFolder, 'program link',
    'tree', 'splitter', '#view_largest', '#view_types', '#view_treemap', ...sizeMode, 'breadcrumb share', '#list_files',
    'heading Name', 'heading Size', 'heading Share', 'heading Files', 'heading Modified', '#list_footer_open_export'];
  assert.deepEqual(await tabWalk(p, expected.length), expected);
  // Shift+Tab walks back the same way.
  const back = await tabWalk(p, expected.length - 1, 'Shift+Tab');
  assert.deepEqual(back, expected.slice(0, -1).reverse());

  // The export opener opens by key; Tab stays in the box; Esc gives the focus back.
  await p.focus('#list_footer_open_export');
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => document.activeElement?.id === 'export_text');
  const inBox = await tabWalk(p, 16);
  assert.ok(inBox.every((name) => name.startsWith('#export_')), inBox.join(', '));
  for (const control of ['#export_close', '#export_checkbox_files', '#export_checkbox_plain', '#export_text', '#export_save']) {
    assert.ok(inBox.includes(control), `${control} in ${inBox.join(', ')}`);
  }
  await p.keyboard.press('Escape');
  await p.waitForFunction(() => document.activeElement?.id === 'list_footer_open_export');
  await p.context().close();
});

test('the help opens with F1 or "?", lists every view\'s keys and the search syntax, and Esc gives the focus back', async () => {
  const p = await openPage(frame.browser, fixturePages().page);
  await p.focus('#search_text');
  await p.keyboard.press('F1');
  assert.equal(await p.isVisible('#help_panel'), true);
  assert.equal(await focusName(p), '.help_panel_box');
  const headings = await p.$$eval('#help_panel h3, #help_panel h4', (hs) => hs.map((h) => h.textContent));
  for (const view of ['Listing', 'Folder tree', 'Search box', 'Treemap', 'Comparison']) {
    assert.ok(headings.some((h) => h.startsWith(view)), `${view} in ${headings.join(', ')}`);
  }
  const text = await p.textContent('#help_panel');
  for (const part of ['size>100MB', 'modified>2024-01-01', 'ext:jpg,png', 'type:folder', '>>', 'Backspace', 'Page Down']) {
    assert.ok(text.includes(part), part);
  }
  // Tab goes round the panel's one control; Esc closes it and nothing under it.
  assert.deepEqual(await tabWalk(p, 2), ['#help_panel_close', '#help_panel_close']);
  await p.keyboard.press('Escape');
  assert.equal(await p.isVisible('#help_panel'), false);
  assert.equal(await focusName(p), '#search_text');

  // By "?" with the keyboard, closed by its button: the focus is back on "?".
  await p.focus('.app_header_search_help');
  await p.keyboard.press('Enter');
  assert.equal(await p.getAttribute('.app_header_search_help', 'aria-expanded'), 'true');
  await p.click('#help_panel_close');
  assert.equal(await p.isVisible('#help_panel'), false);
  assert.equal(await focusName(p), '.app_header_search_help');
  await p.context().close();
});

test('the treemap\'s list names each shape with its size and share, and its keys open what a click opens', async () => {
  const p = await openPage(frame.browser, fixturePages().page);
  await p.click('#view_treemap');
  await p.waitForSelector('#treemap .treemap_items button');
  const entries = await p.$$eval('#treemap .treemap_items button', (bs) => bs.map((b) => b.textContent));
  assert.deepEqual(entries.map((e) => e.replace(/, .*/, '')), ['Folder Photos', 'music.mp3', 'Folder Docs', 'readme.txt']);
  assert.match(entries[0], /^Folder Photos, 1\.0 MB \(\d+\.\d% of this folder\)$/);
  assert.equal(await p.getAttribute('#treemap .treemap_area', 'aria-hidden'), 'true');

  await p.focus('#list_files');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('ArrowDown');
  assert.equal(await p.evaluate(() => document.activeElement.textContent.split(',')[0]), 'music.mp3');
  // The ring stands where the shape of the entry does.
  assert.equal(await p.evaluate(() => {
    const ring = document.querySelector('#treemap .treemap_focus_ring_outer').getBBox();
    const shape = [...document.querySelectorAll('#treemap rect[data-kind]')].find((r) => ring.x > r.x.baseVal.value &&
      ring.x < r.x.baseVal.value + 2 && ring.y > r.y.baseVal.value && ring.y < r.y.baseVal.value + 2);
    return shape?.querySelector('title').textContent.split('\n')[0];
  }), 'music.mp3');
  await p.keyboard.press('Home');
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => location.hash.includes('Photos'));
  await p.waitForSelector('#treemap .treemap_items button');
  assert.equal(await focusName(p), '#list_files');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Backspace');
  await p.waitForFunction(() => !location.hash.includes('Photos'));
  await p.context().close();
});
