'use strict';
// The page on a phone (390 x 844, touch, three device pixels per CSS pixel)
// and on a laptop (1366 x 768): nothing runs off the page sideways, listing
// text is readable, Name and Size stay in view in the listing and in search
// results, touch targets are tall enough; on the phone the tree is a panel
// that slides in from the header and closes again, by taps. Touch, the
// device scale and the phone's viewport are emulated where the engine can;
// the others say which they lack.
const test = require('node:test');
const assert = require('node:assert');
const { usePageTestFolder, openPage, breadcrumb } = require('./support/viewer');
const { cannot } = require('./support/engine-exceptions');

const frame = usePageTestFolder('lumenfold-viewer-narrow-');
let file;

const longName = 'a_very_long_file_name_without_any_space_or_dash_that_fills_a_phone_screen_twice_over.tar.gz';
const tree = {
  name: 'C:/Phone', modified: 1589457600,
  files: [
    { name: longName, size: 123456789, modified: 1589457000 },
    { name: 'short.txt', size: 5, modified: 1589457300 },
  ],
  folders: [
    { name: 'Documents with a rather long folder name as people give them', modified: 1589457000, files: [
      { name: 'report.pdf', size: 2048, modified: 1614587415 },
    ], folders: [{ name: 'Old', modified: 1 }] },
    { name: 'Pictures', modified: 1589457300, files: [{ name: `${longName}.jpg`, size: 99, modified: 1 }] },
  ],
};

test.before(() => {
  file = frame.page('phone.html', tree, { title: 'A snapshot title long enough to need two lines on a phone' });
});

const phone = { viewport: { width: 390, height: 844 }, touch: true, scale: 3, mobile: true };
const laptop = { viewport: { width: 1366, height: 768 } };
const settled = (p) => p.waitForFunction(() => document.getAnimations().length === 0);

// What the phone's emulation gives the page, checked where the engine has it
// (an engine without it says so, and the checks run at what it gives): three
// device pixels per CSS pixel, a touch screen, and the page's viewport
// setting in force, so that it is laid out at the phone's width, not zoomed
// out to a desktop's.
async function checkPhoneDevice(p, t) {
  const device = await p.evaluate(() => ({
    ratio: devicePixelRatio, touch: navigator.maxTouchPoints > 0 && 'ontouchstart' in window,
    layout: [document.documentElement.clientWidth, visualViewport.scale],
  }));
  if (!cannot('deviceScale', t)) assert.strictEqual(device.ratio, 3, 'device pixels per CSS pixel');
  if (!cannot('touch', t)) assert.strictEqual(device.touch, true, 'a touch screen');
  if (!cannot('mobileViewport', t)) assert.deepStrictEqual(device.layout, [390, 1], 'layout width and zoom');
}

// A tap where the engine has touch, else a click.
const tap = (p, selector) => (cannot('touch') ? p.click(selector) : p.tap(selector));
const tapAt = (p, x, y) => (cannot('touch') ? p.mouse.click(x, y) : p.touchscreen.tap(x, y));

// Everything the page shows sideways: the page's own overflow, elements that
// reach past the window without a scrolling box to hold them, and for each
// listed column heading and for the cells of the first rows whether they are
// inside the list's visible box.
function measureFit(p) {
  return p.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const clipped = (el) => {
      for (let e = el.parentElement; e && e !== document.body; e = e.parentElement) {
        if (getComputedStyle(e).overflowX !== 'visible') return true;
      }
      return false;
    };
    const overflowing = [];
    for (const el of document.body.querySelectorAll('*')) {
      const box = el.getBoundingClientRect();
      if (box.width === 0 || getComputedStyle(el).visibility === 'hidden') continue;
      if (el.closest('#export_lightbox, #treeview')) continue;  // hidden or a panel of its own
      if ((box.right > width + 0.5 || box.left < -0.5) && !clipped(el)) overflowing.push(el.id || el.className || el.tagName);
    }
    const pane = document.getElementById('list_files').getBoundingClientRect();
    const inView = (el) => {
      const box = el.getBoundingClientRect();
      return box.left >= pane.left - 0.5 && box.right <= Math.min(pane.right, width) + 0.5 && box.width > 0;
    };
    const headings = Array.from(document.querySelectorAll('#files thead th'), (th) => [th.textContent, inView(th)]);
    const rows = Array.from(document.querySelectorAll('#files tbody tr')).slice(0, 4).map((tr) => [
      inView(tr.cells[0]), inView(tr.cells[tr.cells.length - 2])]);
    const fonts = Array.from(document.querySelectorAll('#files tbody td, #files tbody td a'),
      (el) => parseFloat(getComputedStyle(el).fontSize));
    const footer = document.getElementById('list_footer').getBoundingClientRect();
    return { pageScrolls: document.documentElement.scrollWidth > width, overflowing, headings, rows,
      footerInside: footer.bottom <= innerHeight + 1,
      smallestRowText: Math.min(...fonts) };
  });
}

async function checkFit(p, what) {
  const fit = await measureFit(p);
  assert.strictEqual(fit.pageScrolls, false, `${what}: the page scrolls sideways`);
  assert.deepStrictEqual(fit.overflowing, [], `${what}: elements past the window`);
  for (const [heading, seen] of fit.headings) {
    if (heading === 'Name' || heading === 'Size') assert.ok(seen, `${what}: heading ${heading} in view`);
  }
  assert.ok(fit.rows.length > 0, `${what}: rows`);
  assert.deepStrictEqual(fit.rows, fit.rows.map(() => [true, true]), `${what}: each row's name and size in view`);
  assert.ok(fit.smallestRowText >= 12, `${what}: row text ${fit.smallestRowText} px`);
  assert.ok(fit.footerInside, `${what}: the footer is inside the window`);
}

async function search(p, text) {
  await p.fill('#search_text', text);
  await p.press('#search_text', 'Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
}

for (const [name, device] of [['phone', phone], ['laptop', laptop]]) {
  test(`${name}: nothing runs off the page; names, sizes and readable rows in listings and search results`, async (t) => {
    const p = await openPage(frame.browser, file, device);
    if (device === phone) await checkPhoneDevice(p, t);
    await checkFit(p, 'root listing');
    if (device === phone) await tap(p, '#list_files a.folder_link >> text=Pictures');
    else await p.click('#list_files a.folder_link >> text=Pictures');
    await checkFit(p, 'folder listing');
    const band = await p.evaluate(() => {
      const box = (el) => el.getBoundingClientRect();
      const parent = box(document.getElementById('parent_folder'));
      return { headings: box(document.querySelector('#files thead tr')).bottom, top: parent.top, bottom: parent.bottom,
        firstRow: box(document.querySelector('#files tbody tr:not(.vt_gap)')).top };
    });
    assert.ok(band.top >= band.headings - 0.5 && band.bottom <= band.firstRow + 0.5,
      `the parent entry sits between the headings and the first row: ${JSON.stringify(band)}`);
    await search(p, 'a');
    await checkFit(p, 'search results');
    assert.deepStrictEqual(p.pageErrors, []);
    await p.context().close();
  });
}

test('phone: header stacked, touch targets at least 32 px high, the tree as a panel', async (t) => {
  const p = await openPage(frame.browser, file, phone);
  await checkPhoneDevice(p, t);
  const boxes = await p.evaluate(() => {
    const rect = (el) => { const b = el.getBoundingClientRect(); return { top: b.top, bottom: b.bottom, height: b.height }; };
    const one = (selector) => rect(document.querySelector(selector));
    const targets = ['#tree_toggle', '#theme_toggle', '#search_text', '.app_header_search_help', '#compare_open',
      '#list_footer_open_export', '#files thead th', '#files tbody tr', '#files tbody td a', '#list_header a'];
    return { title: one('#app_header h1'), counts: one('.app_header_stats'), search: one('#search_form'),
      targets: targets.flatMap((selector) => Array.from(document.querySelectorAll(selector),
        (el) => [selector, el.getBoundingClientRect().height])) };
  });
  assert.ok(boxes.title.bottom <= boxes.counts.top + 0.5 && boxes.counts.bottom <= boxes.search.top + 0.5,
    'title, counts and search are stacked');
  for (const [selector, height] of boxes.targets) assert.ok(height >= 32, `touch target ${selector}: ${height} px high`);

  // The panel: out of sight until the header's button opens it.
  const panelShown = () => p.evaluate(() => {
    const panel = document.getElementById('treeview');
    const box = panel.getBoundingClientRect();
    return getComputedStyle(panel).visibility === 'visible' && box.left >= 0 && box.right <= innerWidth && box.width > 0;
  });
  assert.strictEqual(await panelShown(), false);
  assert.strictEqual(await p.getAttribute('#tree_toggle', 'aria-expanded'), 'false');
  await tap(p, '#tree_toggle');
  await settled(p);
  assert.strictEqual(await panelShown(), true);
  assert.strictEqual(await p.getAttribute('#tree_toggle', 'aria-expanded'), 'true');
  const rowHeights = await p.$$eval('#treeview li[role="treeitem"]', (rows) => rows.map((r) => r.getBoundingClientRect().height));
  for (const height of rowHeights) assert.ok(height >= 32, `tree row ${height} px high`);

  // Choosing a folder closes the panel and shows the folder.
  await tap(p, '#treeview a.dynatree-title >> text=Pictures');
  await settled(p);
  assert.strictEqual(await panelShown(), false);
  assert.deepStrictEqual(await breadcrumb(p), ['Phone', 'Pictures']);
  // An expander only opens its branch; the panel stays.
  await tap(p, '#tree_toggle');
  await settled(p);
  await tap(p, '#treeview li[aria-level="2"][aria-expanded] span.dynatree-expander');
  await settled(p);
  assert.strictEqual(await panelShown(), true);
  assert.strictEqual(await p.locator('#treeview a.dynatree-title:text-is("Old")').count(), 1);
  // Esc closes it, also when the focus has left the tree, and so does a tap beside it.
  await p.keyboard.press('Escape');
  await settled(p);
  assert.strictEqual(await panelShown(), false);
  await tap(p, '#tree_toggle');
  await settled(p);
  await p.evaluate(() => document.activeElement.blur());
  await p.keyboard.press('Escape');
  await settled(p);
  assert.strictEqual(await panelShown(), false);
  await tap(p, '#tree_toggle');
  await settled(p);
  await tapAt(p, 380, 600);
  await settled(p);
  assert.strictEqual(await panelShown(), false);
  assert.deepStrictEqual(await breadcrumb(p), ['Phone', 'Pictures'], 'the tap beside it chose nothing');
  assert.deepStrictEqual(p.pageErrors, []);
});

test('laptop: the tree stays the left pane beside the list, the width limit and background as before', async () => {
  const p = await openPage(frame.browser, file, laptop);
  const layout = await p.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect();
    return { toggleShown: getComputedStyle(document.getElementById('tree_toggle')).display !== 'none',
      tree: rect('treeview').width, content: rect('content').width, list: rect('list_container').left - rect('treeview').right,
      background: getComputedStyle(document.body).backgroundImage };
  });
  assert.strictEqual(layout.toggleShown, false);
  assert.strictEqual(layout.tree, 200);
  assert.ok(Math.abs(layout.content - 1366 * 0.9) <= 3, `content ${layout.content} wide`);
  assert.ok(layout.list >= 4 && layout.list <= 6, 'the splitter between the panes');
  assert.match(layout.background, /linear-gradient/);
});
