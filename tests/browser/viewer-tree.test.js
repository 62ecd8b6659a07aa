'use strict';
// The folder tree: expanders, clicks, double clicks, collapsing the active
// branch, lazily made markup, clicks that scroll nothing, the keyboard, roles
// for screen readers, and trees thousands of levels deep.
const test = require('node:test');
const assert = require('node:assert');
const { usePageTestFolder, openPage, breadcrumb, treeEntries, hash } = require('./support/viewer');
const { textSets } = require('../../template/script/page_texts.js');

const frame = usePageTestFolder('lumenfold-viewer-tree-');
let file;
let deepFile;

// Root with Alpha (holding A1, A2 with A2x), Beta (holding B1) and Gamma.
const tree = {
  name: 'C:/Root', modified: 1,
  folders: [
    { name: 'Alpha', modified: 1, folders: [
      { name: 'A1', modified: 1, files: [{ name: 'a1.txt', size: 10, modified: 1 }] },
      { name: 'A2', modified: 1, folders: [{ name: 'A2x', modified: 1 }] },
    ] },
    { name: 'Beta', modified: 1, folders: [{ name: 'B1', modified: 1 }] },
    { name: 'Gamma', modified: 1 },
  ],
};

// Sixty folders, each with five subfolders: taller than the pane.
const deepTree = {
  name: 'C:/Deep', modified: 1,
  folders: Array.from({ length: 60 }, (_, i) => ({
    name: `F${String(i).padStart(2, '0')}`, modified: 1,
    folders: Array.from({ length: 5 }, (__, j) => ({ name: `G${i}-${j}`, modified: 1 })),
  })),
};

test.before(() => {
  file = frame.page('tree.html', tree);
  deepFile = frame.page('deep.html', deepTree);
});

const titles = async (p) => (await treeEntries(p)).map((e) => e.title);
const active = async (p) => (await treeEntries(p)).filter((e) => e.active).map((e) => e.title);
const node = (p, title) => p.locator('#treeview span.dynatree-node', { has: p.locator(`a.dynatree-title:text-is("${title}")`) });
const settled = (p) => p.waitForFunction(() => document.getAnimations().length === 0);

test('expanders open and close branches; titles only activate', async () => {
  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);
  assert.strictEqual(await p.locator('#treeview ul.dynatree-container').getAttribute('class'), 'dynatree-container dynatree-no-connector');
  assert.strictEqual(await node(p, 'Root').locator('span.dynatree-expander').count(), 0);
  // Branches below the first level have no markup until first shown.
  assert.strictEqual(await p.locator('#treeview li[role="treeitem"]').count(), 4);

  await p.evaluate(() => {
    const animate = Element.prototype.animate;
    window.animationDurations = [];
    Element.prototype.animate = function (keyframes, timing) {
      window.animationDurations.push([Object.keys(keyframes[0]).join(), timing.duration]);
      return animate.call(this, keyframes, timing);
    };
  });
  await node(p, 'Alpha').locator('span.dynatree-expander').click();
  assert.deepStrictEqual(await p.evaluate(() => window.animationDurations), [['height', 100]], 'opening animates the height over 100 ms');
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  assert.match(await node(p, 'Alpha').getAttribute('class'), /dynatree-expanded .*dynatree-exp-e dynatree-ico-ef/);
  assert.deepStrictEqual(await breadcrumb(p), ['Root']);
  assert.strictEqual(await hash(p), '#C:/Root');

  await node(p, 'Beta').locator('a').click();
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Beta']);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma'], 'a title click does not expand');
  assert.deepStrictEqual(await active(p), ['Beta']);
  assert.strictEqual(p.url().endsWith('#C:/Root/Beta'), true);

  // Clicking the active entry again shows nothing new.
  await p.evaluate(() => { document.getElementById('files').dataset.marker = 'same'; });
  await node(p, 'Beta').locator('a').click();
  assert.strictEqual(await p.getAttribute('#files', 'data-marker'), 'same');

  await node(p, 'Alpha').locator('span.dynatree-expander').click();
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);
  assert.match(await node(p, 'Gamma').getAttribute('class'), /dynatree-lastsib dynatree-exp-nl/);
});

// Each connector drawn, as the titles of the row it hangs from and of the
// first and last rows it runs along.
const connectors = (p) => p.evaluate(() => {
  const rows = Array.from(document.querySelectorAll('#treeview li[role="treeitem"]'));
  const rowAt = (y) => rows.find((r) => { const b = r.getBoundingClientRect(); return y >= b.top && y < b.bottom; });
  const title = (row) => (row ? row.querySelector('a').textContent : null);
  return Array.from(document.querySelectorAll('#treeview span.dynatree-vline'), (line) => {
    const b = line.getBoundingClientRect();
    return [title(rowAt(b.top - 1)), title(rowAt(b.top + 1)), title(rowAt(b.bottom - 1))];
  }).sort();
});

test('connectors run down through open branches and follow the rows that open and close above them', async () => {
  const p = await openPage(frame.browser, file, { hash: 'C:/Root/Alpha/A2/A2x' });
  await settled(p);
  assert.deepStrictEqual(await connectors(p), [['Alpha', 'A1', 'A2x']]);
  await node(p, 'Beta').locator('span.dynatree-expander').click();
  await settled(p);
  assert.deepStrictEqual(await connectors(p), [['Alpha', 'A1', 'A2x'], ['Beta', 'B1', 'B1']]);
  await node(p, 'Alpha').locator('span.dynatree-expander').click();
  await settled(p);
  assert.deepStrictEqual(await connectors(p), [['Beta', 'B1', 'B1']]);
  await node(p, 'Alpha').locator('span.dynatree-expander').click();  // A2 stays open inside
  await settled(p);
  assert.deepStrictEqual(await connectors(p), [['Alpha', 'A1', 'A2x'], ['Beta', 'B1', 'B1']]);
});

test('double clicks toggle, but never the root; collapsing the active branch deactivates it', async () => {
  const p = await openPage(frame.browser, file);
  await node(p, 'Alpha').locator('a').dblclick();
  await settled(p);
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Alpha']);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await node(p, 'Root').locator('a').dblclick();
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await node(p, 'Gamma').locator('a').dblclick();  // no subfolders: nothing to toggle
  await node(p, 'A1').locator('a').click();
  assert.deepStrictEqual(await active(p), ['A1']);

  await node(p, 'Alpha').locator('span.dynatree-expander').click();
  await settled(p);
  assert.deepStrictEqual(await active(p), []);
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Alpha', 'A1'], 'the listing stays');
  assert.strictEqual(await hash(p), '#C:/Root/Alpha/A1');

  // A folder link opens the way to a folder deep in a collapsed branch.
  await node(p, 'Root').locator('a').click();
  await p.click('#list_files a.folder_link >> text=Alpha');
  await p.click('#list_files a.folder_link >> text=A2');
  await p.click('#list_files a.folder_link >> text=A2x');
  assert.deepStrictEqual(await active(p), ['A2x']);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'A2x', 'Beta', 'Gamma']);
  await p.click('#list_header a.folder_link >> text=Root');
  assert.deepStrictEqual(await active(p), ['Root']);
  assert.deepStrictEqual(p.pageErrors, []);
});

test('clicks deep in a long tree scroll neither the pane nor the page', async () => {
  const p = await openPage(frame.browser, deepFile, { viewport: { width: 1000, height: 500 } });
  await p.evaluate(() => {
    for (const el of [document.getElementById('treeview'), document.querySelector('#treeview ul.dynatree-container')]) {
      el.scrollTop = el.scrollHeight;
    }
  });
  const scrollState = () => p.evaluate(() => [document.getElementById('treeview').scrollTop, window.scrollY,
    document.querySelector('#treeview ul.dynatree-container').scrollTop]);
  const before = await scrollState();
  assert.ok(before[0] + before[2] > 0, 'the tree pane scrolls');
  await node(p, 'F58').locator('a').click();
  await node(p, 'F58').locator('span.dynatree-expander').click();
  await settled(p);
  assert.deepStrictEqual(await scrollState(), before);
  assert.deepStrictEqual(await breadcrumb(p), ['Deep', 'F58']);
});

// The focused tree row's title, or null when the focus is elsewhere.
const focused = (p) => p.evaluate(() => {
  const row = document.activeElement.closest('#treeview li[role="treeitem"]');
  return row ? row.querySelector('a.dynatree-title').textContent : null;
});

test('keyboard: one Tab stop; arrows, Home, End, +, -, Backspace; Space and Enter show at once', async () => {
  const p = await openPage(frame.browser, file);
  // From the search box, Tab reaches the tree in a few presses, on the active entry.
  await p.focus('#search_text');
  let presses = 0;
  while (await focused(p) === null && presses < 5) {
    await p.keyboard.press('Tab');
    presses++;
  }
  assert.strictEqual(await focused(p), 'Root', `Tab reaches the tree (${presses} presses)`);
  assert.notStrictEqual(await p.evaluate(() => getComputedStyle(document.activeElement.querySelector('a')).outlineStyle), 'none',
    'the focus is visible');

  await p.keyboard.press('ArrowDown');
  assert.strictEqual(await focused(p), 'Alpha');
  await p.keyboard.press('ArrowRight');  // expands
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowRight');  // to the first subfolder
  assert.strictEqual(await focused(p), 'A1');
  await p.keyboard.press('ArrowDown');
  assert.strictEqual(await focused(p), 'A2');
  await p.keyboard.press('+');
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'A2x', 'Beta', 'Gamma']);
  await p.keyboard.press('End');
  assert.strictEqual(await focused(p), 'Gamma');
  await p.keyboard.press('ArrowUp');
  await p.keyboard.press('ArrowUp');
  assert.strictEqual(await focused(p), 'A2x');
  await p.keyboard.press('Backspace');
  assert.strictEqual(await focused(p), 'A2');
  await p.keyboard.press('-');
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowLeft');  // collapsed: to the parent
  assert.strictEqual(await focused(p), 'Alpha');
  await p.keyboard.press(' ');
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Alpha']);
  await p.keyboard.press('ArrowLeft');  // expanded: collapses
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Enter');
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Beta']);
  await p.keyboard.press('Home');
  assert.strictEqual(await focused(p), 'Root');
  await p.keyboard.press('ArrowLeft');  // the root cannot collapse and has no parent
  assert.strictEqual(await focused(p), 'Root');
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);

  // One Tab stop: Tab leaves the tree, Shift+Tab comes back to the entry last focused.
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Tab');
  assert.strictEqual(await focused(p), null);
  const inListing = () => p.evaluate(() => document.getElementById('list_container').contains(document.activeElement));
  if (!await inListing()) await p.keyboard.press('Tab');  // past the splitter's handle
  assert.ok(await inListing(), 'Tab moves on to the listing');
  await p.keyboard.press('Shift+Tab');
  if (await focused(p) === null) await p.keyboard.press('Shift+Tab');
  assert.strictEqual(await focused(p), 'Alpha');
  assert.strictEqual(await p.evaluate(() => window.scrollY), 0);
  // "/" goes to the search box from anywhere but a text field.
  await p.keyboard.press('/');
  assert.strictEqual(await p.evaluate(() => document.activeElement.id), 'search_text');
  await p.keyboard.press('/');
  assert.strictEqual(await p.inputValue('#search_text'), '/');
  assert.deepStrictEqual(p.pageErrors, []);
});

test('moving the focus shows its folder after a pause, once for a run of keys', async () => {
  const p = await openPage(frame.browser, file);
  await node(p, 'Root').click();
  await p.evaluate(() => {
    window.listings = [];
    new MutationObserver(() => {
      const crumbs = Array.from(document.querySelectorAll('#list_header a.folder_link'), (a) => a.textContent);
      window.listings.push({ at: performance.now(), folder: crumbs[crumbs.length - 1] });
    }).observe(document.getElementById('list_header'), { childList: true });
    // Three presses in one go, as a held key gives them.
    const row = document.activeElement;
    for (let i = 0; i < 3; i++) {
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true }));
    }
    window.keysDoneAt = performance.now();
    return row.textContent;
  });
  assert.strictEqual(await focused(p), 'Gamma');
  await p.waitForFunction(() => window.listings.length > 0);
  await p.waitForTimeout(400);
  const { listings, keysDoneAt } = await p.evaluate(() => ({ listings: window.listings, keysDoneAt: window.keysDoneAt }));
  assert.deepStrictEqual(listings.map((l) => l.folder), ['Gamma'], 'only the folder where the focus stopped');
  assert.ok(listings[0].at - keysDoneAt >= 240, `shown ${Math.round(listings[0].at - keysDoneAt)} ms after the last key`);
  assert.deepStrictEqual(await active(p), ['Gamma']);
});

test('roles and states for screen readers; the Tab stop follows the active entry', async () => {
  const p = await openPage(frame.browser, file, { hash: 'C:/Root/Alpha/A2' });
  await settled(p);
  const rows = await p.$$eval('#treeview [role="tree"] > li[role="treeitem"]', (lis) => lis.map((li) => [
    li.getAttribute('role'), li.querySelector('a.dynatree-title').textContent, li.getAttribute('aria-level'),
    li.getAttribute('aria-expanded'), li.getAttribute('aria-selected'), li.tabIndex,
    `${li.getAttribute('aria-posinset')}/${li.getAttribute('aria-setsize')}`]));
  assert.deepStrictEqual(rows, [
    ['treeitem', 'Root', '1', 'true', 'false', -1, '1/1'],
    ['treeitem', 'Alpha', '2', 'true', 'false', -1, '1/3'],
    ['treeitem', 'A1', '3', null, 'false', -1, '1/2'],
    ['treeitem', 'A2', '3', 'false', 'true', 0, '2/2'],
    ['treeitem', 'Beta', '2', 'false', 'false', -1, '2/3'],
    ['treeitem', 'Gamma', '2', null, 'false', -1, '3/3'],
  ]);
  assert.strictEqual(await p.getAttribute('#treeview [role="tree"]', 'aria-label'), textSets.en.labels.folderTree);
  await node(p, 'A2').locator('span.dynatree-expander').click();
  await settled(p);
  assert.strictEqual(await p.getAttribute('#treeview li[aria-level="3"][aria-posinset="2"]', 'aria-expanded'), 'true');
  // A folder link moves the Tab stop along with the active entry.
  await p.click('#list_files a.folder_link >> text=A2x');
  assert.deepStrictEqual(await p.$$eval('#treeview li[tabindex="0"]', (lis) => lis.map((li) => li.textContent)), ['A2x']);

  // A click focuses a row without a ring; the next key shows it.
  const ring = () => p.evaluate(() => getComputedStyle(document.activeElement.querySelector('a')).outlineStyle);
  await node(p, 'Beta').click();
  assert.strictEqual(await focused(p), 'Beta');
  assert.strictEqual(await ring(), 'none');
  await p.keyboard.press('ArrowUp');
  assert.strictEqual(await focused(p), 'A2x');
  assert.notStrictEqual(await ring(), 'none');
});

// A chain of folders `levels` deep; every tenth link has a leaf folder beside it.
function chainTree(levels) {
  const root = { name: '/chain', modified: 1, folders: [] };
  let at = root;
  for (let i = 1; i <= levels; i++) {
    const next = { name: `d${i}`, modified: 1, folders: [] };
    at.folders.push(next);
    if (i % 10 === 0) at.folders.push({ name: `leaf${i}`, modified: 1 });
    at = next;
  }
  at.files = [{ name: 'bottom.txt', size: 1, modified: 1 }];
  return root;
}

test('a tree 2,100 levels deep opens at its deepest folder by address, as a flat list', async () => {
  const levels = 2100;
  const chain = frame.page('chain.html', chainTree(levels));
  const deepest = '/chain/' + Array.from({ length: levels }, (_, i) => `d${i + 1}`).join('/');
  const p = await openPage(frame.browser, chain, { hash: deepest });
  await settled(p);
  assert.strictEqual((await breadcrumb(p)).length, levels + 1);
  const shape = await p.evaluate(() => {
    const tree = document.querySelector('#treeview [role="tree"]');
    let deepestNesting = 0;
    for (const el of tree.querySelectorAll('*')) {
      let n = 0;
      for (let e = el; e !== tree; e = e.parentElement) n++;
      deepestNesting = Math.max(deepestNesting, n);
    }
    const active = tree.querySelector('span.dynatree-active').closest('li');
    const pane = document.getElementById('treeview').getBoundingClientRect();
    const row = active.getBoundingClientRect();
    const line = active.querySelector('a').getBoundingClientRect();
    return { rows: tree.querySelectorAll(':scope > li[role="treeitem"]').length, nestedLists: tree.querySelectorAll('ul').length, deepestNesting,
      level: active.getAttribute('aria-level'), title: active.textContent,
      inView: row.top >= pane.top && row.bottom <= pane.bottom && line.left >= pane.left && line.right <= pane.right };
  });
  // The way down and the leaves beside it; nothing else is drawn.
  assert.deepStrictEqual(shape, { rows: levels + 1 + levels / 10, nestedLists: 0, deepestNesting: 3,
    level: String(levels + 1), title: `d${levels}`, inView: true });
  assert.deepStrictEqual((await p.$$eval('#files tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent))), ['bottom.txt']);
  assert.deepStrictEqual(p.pageErrors, []);
});

test('each folder\'s size stands faint at its entry\'s right where the row has room, and in its tooltip', async () => {
  const long = 'A folder whose name is far too long to leave room for its size in a pane of this width';
  const p = await openPage(frame.browser, frame.page('tree-sizes.html', {
    name: '/sizes', modified: 1, files: [{ name: 'top.bin', size: 5, modified: 1 }],
    folders: [
      { name: 'small', modified: 1, files: [{ name: 'a', size: 300, modified: 1 }] },
      { name: 'big', modified: 1, files: [{ name: 'b', size: 3 * 1024 * 1024, modified: 1 }],
        folders: [{ name: 'inner', modified: 1, files: [{ name: 'c', size: 1024 * 1024, modified: 1 }] }] },
      { name: long, modified: 1, files: [{ name: 'd', size: 2048, modified: 1 }] },
    ],
  }));
  const entries = () => p.$$eval('#treeview li[role="treeitem"]', (rows) => rows.map((row) => {
    const aside = row.querySelector('.dynatree-aside');
    return {
      name: row.querySelector('a.dynatree-title').textContent,
      size: aside.getAttribute('data-text'),
      tooltip: row.querySelector('a.dynatree-title').title,
      // A figure without room wraps to the line the row cuts off.
      shown: aside.scrollHeight <= aside.clientHeight + 1 && getComputedStyle(aside, '::after').content !== 'none',
      colour: getComputedStyle(aside).color,
      ink: getComputedStyle(row.querySelector('a.dynatree-title')).color,
    };
  }));
  const rows = Object.fromEntries((await entries()).map((e) => [e.name, e]));
  const expected = { sizes: '4.0 MB', small: '300 bytes', big: '4.0 MB', [long]: '2 KB' };
  for (const [name, size] of Object.entries(expected)) {
    assert.deepStrictEqual([rows[name].size, rows[name].tooltip], [size, size], name);
  }
  assert.ok(rows.small.shown && rows.big.shown, 'short names leave room');
  assert.ok(!rows[long].shown, 'a long name leaves none');
  assert.notStrictEqual(rows.small.colour, rows.small.ink, 'fainter than the name');
  // The row's text is the name alone.
  assert.strictEqual(await p.$eval('#treeview li[aria-level="2"]', (li) => li.textContent), 'small');
  assert.deepStrictEqual(p.pageErrors, []);
});
