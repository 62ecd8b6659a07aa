'use strict';
// The folder tree: expanders, clicks, double clicks, collapsing the active
// branch, lazily made markup, clicks that scroll nothing, and the keyboard.
const test = require('node:test');
const assert = require('node:assert');
const { usePageTestFolder, openPage, breadcrumb, treeEntries, hash } = require('./support/viewer');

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
  assert.strictEqual(await p.locator('#treeview li').count(), 4);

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

test('keyboard: arrows, +, -, Backspace, Space and Enter on the focused entry', async () => {
  const p = await openPage(frame.browser, file);
  await node(p, 'Root').locator('a').focus();
  const focused = () => p.evaluate(() => document.activeElement.textContent);
  await p.keyboard.press('ArrowDown');
  assert.strictEqual(await focused(), 'Alpha');
  await p.keyboard.press('ArrowRight');  // expands
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowRight');  // to the first subfolder
  assert.strictEqual(await focused(), 'A1');
  await p.keyboard.press('ArrowDown');
  assert.strictEqual(await focused(), 'A2');
  await p.keyboard.press('+');
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'A2x', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('ArrowDown');
  assert.strictEqual(await focused(), 'Beta');
  await p.keyboard.press('ArrowUp');
  assert.strictEqual(await focused(), 'A2x');
  await p.keyboard.press('Backspace');
  assert.strictEqual(await focused(), 'A2');
  await p.keyboard.press('-');
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'A1', 'A2', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowLeft');  // collapsed: to the parent
  assert.strictEqual(await focused(), 'Alpha');
  assert.deepStrictEqual(await breadcrumb(p), ['Root'], 'moving the focus shows nothing');
  await p.keyboard.press(' ');
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Alpha']);
  await p.keyboard.press('ArrowLeft');  // expanded: collapses
  await settled(p);
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Enter');
  assert.deepStrictEqual(await breadcrumb(p), ['Root', 'Beta']);
  await p.keyboard.press('ArrowLeft');
  await p.keyboard.press('ArrowLeft');  // the root cannot collapse and has no parent
  assert.strictEqual(await focused(), 'Root');
  assert.deepStrictEqual(await titles(p), ['Root', 'Alpha', 'Beta', 'Gamma']);
  assert.strictEqual(await p.evaluate(() => window.scrollY), 0);
  assert.deepStrictEqual(p.pageErrors, []);
});
