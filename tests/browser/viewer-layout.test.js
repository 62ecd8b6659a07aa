'use strict';
// The page frame: without scripting only the header and the loading box; the
// start-up layout, the splitter (mouse and keys) and re-layout on resize.
const test = require('node:test');
const assert = require('node:assert');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder, openPage } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-viewer-layout-');
let file;
test.before(() => {
  file = frame.page('layout.html', workedExample('C:/Data', [{ name: 'big.bin', size: 1536, modified: 1 }]),
    { title: 'Layout <test>' });
});

const visible = (p, selector) => p.locator(selector).isVisible();
const box = (p, selector) => p.locator(selector).boundingBox();

test('without scripting the page shows the header and the loading box only', async () => {
  const p = await openPage(frame.browser, file, { javaScriptEnabled: false });
  assert.strictEqual(await visible(p, '#app_header'), true);
  assert.strictEqual(await visible(p, '#loading'), true);
  assert.strictEqual(await visible(p, '#content'), false);
  assert.strictEqual(await visible(p, '#export_lightbox'), false);
  assert.strictEqual(await p.textContent('#tot_size'), '4789');
  assert.strictEqual(await p.textContent('#loading b'), '正在加载...');
  assert.strictEqual(await p.title(), 'Layout <test>');
  assert.strictEqual(await p.textContent('.app_header_stats'), '5 个文件在 3 个文件夹 (4789)已生成 2020/5/14 9:05 由 Lumenfold');
});

test('the start-up layout fills the window below the header', async () => {
  for (const [width, share] of [[900, 1], [1300, 0.9], [2000, 1440 / 2000]]) {
    const p = await openPage(frame.browser, file, { viewport: { width, height: 700 } });
    assert.strictEqual(await p.locator('#loading').count(), 0);
    assert.strictEqual(await p.textContent('#tot_size'), '5 KB');
    const header = await box(p, '#app_header');
    const content = await box(p, '#content');
    assert.ok(Math.abs(header.width - width * share) <= 2, `header width at ${width}: ${header.width}`);
    assert.strictEqual(content.width, header.width);
    assert.ok(Math.abs(content.y + content.height - 700) <= 1, `content reaches the bottom: ${content.y + content.height}`);
    const tree = await box(p, '#treeview');
    assert.strictEqual(tree.width, 200);
    const list = await box(p, '#list_container');
    const bar = await box(p, '.vsplitbar');
    assert.strictEqual(bar.x, tree.x + 200);
    assert.ok(Math.abs(list.x + list.width - (content.x + content.width - 1)) <= 1, 'the list pane takes the rest');
    const footer = await box(p, '#list_footer');
    assert.ok(footer.y + footer.height <= 700 + 1, 'the footer is inside the window');
    assert.deepStrictEqual(p.requests.filter((url) => !url.startsWith('data:') && url.split('#')[0] !== p.url().split('#')[0]), [],
      'the page asks for nothing else');
    await p.context().close();
  }
});

test('the splitter follows the mouse and the arrow keys, and keeps its width on resize', async () => {
  const p = await openPage(frame.browser, file, { viewport: { width: 1000, height: 600 } });
  const bar = await box(p, '.vsplitbar');
  await p.mouse.move(bar.x + 2, bar.y + 100);
  await p.mouse.down();
  await p.mouse.move(bar.x + 62, bar.y + 120, { steps: 4 });
  await p.mouse.up();
  assert.strictEqual((await box(p, '#treeview')).width, 260);
  const list = await box(p, '#list_container');
  assert.strictEqual(list.x, (await box(p, '.vsplitbar')).x + 5);

  await p.focus('.vsplitbar a');
  await p.keyboard.press('ArrowRight');
  await p.keyboard.press('ArrowRight');
  await p.keyboard.press('ArrowLeft');
  assert.strictEqual((await box(p, '#treeview')).width, 268);

  await p.setViewportSize({ width: 900, height: 500 });
  await p.waitForFunction(() => Math.abs(document.getElementById('content').getBoundingClientRect().bottom - 500) <= 1);
  await p.waitForFunction(() => {
    const list = document.getElementById('list_container').getBoundingClientRect();
    return Math.abs(list.right - (document.getElementById('content').getBoundingClientRect().right - 1)) <= 1;
  });
  assert.strictEqual((await box(p, '#treeview')).width, 268);
  const footer = await box(p, '#list_footer');
  assert.ok(footer.y + footer.height <= 501, 'the list area shrank with the window');
  assert.deepStrictEqual(p.pageErrors, []);
});

test('rows are striped around the parent band, and the row under the pointer lights up, striped or not', async () => {
  const white = 'rgb(255, 255, 255)';
  const stripe = 'rgb(248, 248, 248)';
  const pointed = 'rgb(228, 240, 249)';
  const p = await openPage(frame.browser, file);
  const cases = [
    // [folder to show (null: the root), the row backgrounds as built]
    [null, [white, stripe, white, stripe, white]],
    ['Pics', [stripe, white]],
  ];
  for (const [folder, stripes] of cases) {
    if (folder) await p.click(`#list_files a.folder_link >> text=${folder}`);
    await p.mouse.move(0, 0);
    const backgrounds = () => p.$$eval('#files tbody tr', (rows) => rows.map((r) => getComputedStyle(r.cells[1]).backgroundColor));
    assert.deepStrictEqual(await backgrounds(), stripes, folder ?? 'root');
    for (let row = 0; row < stripes.length; row++) {
      const cell = await p.locator('#files tbody tr').nth(row).locator('td').nth(1).boundingBox();
      await p.mouse.move(cell.x + 5, cell.y + cell.height - 3);
      const expected = stripes.map((colour, i) => (i === row ? pointed : colour));
      assert.deepStrictEqual(await backgrounds(), expected, `${folder ?? 'root'} row ${row}`);
    }
  }
});

// A font list without a generic family ends in the engine's own default,
// which is a serif face in some engines and a sans-serif face in others.
// Form controls are left out: they take the system's control font.
test('every text of the page names a generic font family last, so each engine draws the same kind of face', async () => {
  const p = await openPage(frame.browser, file);
  await p.click('#list_footer_open_export');
  const lastFamilies = await p.evaluate(() => {
    const found = {};
    for (const el of document.body.querySelectorAll('*')) {
      const ownText = Array.from(el.childNodes).some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
      if (!ownText || el.closest('button, input, select, textarea')) continue;
      const families = getComputedStyle(el).fontFamily.split(',').map((f) => f.trim().replace(/^["']|["']$/g, ''));
      const last = families[families.length - 1];
      (found[last] ??= []).push(el.id || el.className || el.tagName);
    }
    return found;
  });
  const generic = ['sans-serif', 'serif', 'monospace', 'system-ui', 'cursive', 'fantasy'];
  for (const [family, elements] of Object.entries(lastFamilies)) {
    assert.ok(generic.includes(family), `"${family}" is last for ${elements.slice(0, 5).join(', ')}`);
  }
});
