'use strict';
// The treemap view in the page: shares, paths and tooltips of a fixture of
// known sizes written by the real lumenfold, clicks on folders and files, the
// parent entry above the picture, a folder of 100,000 files, the dark scheme
// and the saved pictures.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { usePageTestFolder, openPage, breadcrumb, hash } = require('./support/viewer');
const { cannot } = require('./support/engine-exceptions');

const frame = usePageTestFolder('lumenfold-treemap-');

const hostile = 'say "hi" <b> & ü.png';
const control = 'ctl\u0001name.txt';
const fixturePage = frame.snapshotOnce('share', [
  { path: 'big.bin', size: 500000 },
  { path: hostile, size: 100000 },
  { path: control, size: 50000 },
  { path: 'empty.txt', size: 0 },
  { path: 'Docs/a.pdf', size: 150000 },
  { path: 'Docs/b.txt', size: 100000 },
  { path: 'Pics/x.jpg', size: 100000 },
]);

const legendHeight = 22;

// The drawn shapes of the picture: kind, data-path, tooltip and area share.
async function shapes(p) {
  return p.$$eval('#treemap svg rect[data-kind]', (rects, legend) => {
    const svg = document.querySelector('#treemap svg');
    const area = Number(svg.getAttribute('width')) * (Number(svg.getAttribute('height')) - legend);
    return rects.map((r) => ({
      kind: r.getAttribute('data-kind'), path: r.getAttribute('data-path'), title: r.querySelector('title').textContent,
      share: (Number(r.getAttribute('width')) * Number(r.getAttribute('height'))) / area,
      x: Number(r.getAttribute('x')), y: Number(r.getAttribute('y')),
    }));
  }, legendHeight);
}

async function openTreemap(p) {
  await p.click('#view_treemap');
  await p.waitForSelector('#treemap svg');
}

test('rectangles of a folder take their share of its bytes and carry path and tooltip', async () => {
  const { root, page } = fixturePage();
  const p = await openPage(frame.browser, page);
  await openTreemap(p);
  assert.equal(await p.getAttribute('#view_treemap', 'aria-pressed'), 'true');
  assert.equal(await p.isVisible('#files'), false);
  const total = 1000000;
  const top = (await shapes(p)).filter((s) => !s.path || path.dirname(s.path) === root);
  const expected = [
    ['big.bin', 'file', 500000], ['Docs', 'folder', 250000], [hostile, 'file', 100000],
    ['Pics', 'folder', 100000], [control, 'file', 50000],
  ];
  assert.deepEqual(top.map((s) => path.basename(s.path)).sort(), expected.map((e) => e[0]).sort());
  for (const [name, kind, size] of expected) {
    const shape = top.find((s) => s.path === `${root}/${name}`);
    assert.equal(shape.kind, kind, name);
    assert.ok(Math.abs(shape.share - size / total) <= 0.01 * (size / total), `${name}: ${shape.share}`);
    assert.equal(shape.title.split('\n')[0], name);
    assert.match(shape.title, new RegExp(`\\(${(100 * size / total).toFixed(1)}% of this folder\\)$`));
  }
  // Folders nest: the files of Docs and Pics are drawn inside them.
  const inner = (await shapes(p)).filter((s) => s.path && path.dirname(s.path) !== root).map((s) => s.path).sort();
  assert.deepEqual(inner, [`${root}/Docs/a.pdf`, `${root}/Docs/b.txt`, `${root}/Pics/x.jpg`]);
  const legend = await p.$$eval('#treemap .treemap_legend text', (t) => t.map((x) => x.textContent));
  assert.deepEqual(legend, ['Programs, libraries', 'Documents', 'Images', 'Folders']);
  assert.deepEqual(p.pageErrors, []);
});

test('on a phone-wide pane the legend takes more lines, below the map, and still names every colour', async () => {
  const { page } = fixturePage();
  const p = await openPage(frame.browser, page, { viewport: { width: 390, height: 844 } });
  await openTreemap(p);
  const drawn = await p.evaluate(() => {
    const svg = document.querySelector('#treemap svg');
    const mapBottom = Math.max(...[...svg.querySelectorAll('rect[data-kind]')].map((r) =>
      Number(r.getAttribute('y')) + Number(r.getAttribute('height'))));
    const texts = [...svg.querySelectorAll('.treemap_legend text')];
    return {
      labels: texts.map((t) => t.textContent), mapBottom, height: Number(svg.getAttribute('height')),
      lines: new Set(texts.map((t) => t.getAttribute('y'))).size,
      tops: texts.map((t) => Number(t.getAttribute('y')) - 9),
      save: document.querySelector('.treemap_save').getBoundingClientRect().left - svg.getBoundingClientRect().left,
      rights: texts.map((t) => t.getBBox().x + t.getBBox().width),
    };
  });
  assert.deepEqual(drawn.labels, ['Programs, libraries', 'Documents', 'Images', 'Folders']);
  assert.ok(drawn.lines > 1, `${drawn.lines} legend line(s)`);
  for (const top of drawn.tops) assert.ok(top >= drawn.mapBottom && top + 10 <= drawn.height, `legend at ${top}`);
  for (const right of drawn.rights) assert.ok(right <= drawn.save, `legend text ends at ${right}, save buttons at ${drawn.save}`);
  assert.deepEqual(p.pageErrors, []);
});

test('clicks open folders and select files; the view stays open while navigating until closed', async () => {
  const { root, page } = fixturePage();
  const p = await openPage(frame.browser, page);
  await openTreemap(p);
  await p.click(`#treemap rect[data-path="${root}/Docs"]`, { position: { x: 30, y: 5 } });
  await p.waitForFunction(() => document.querySelector('#list_header').textContent.includes('Docs'));
  assert.deepEqual(await breadcrumb(p), ['share', 'Docs']);
  assert.match(await hash(p), /Docs$/);
  await p.waitForFunction(() => /\/share\/Docs$/.test(document.querySelector('#treemap svg > title')?.textContent));
  assert.deepEqual((await shapes(p)).map((s) => s.path).sort(), [`${root}/Docs/a.pdf`, `${root}/Docs/b.txt`]);

  // Up through the breadcrumb, and to another folder through the tree.
  await p.click('#list_header a.folder_link >> text=share');
  await p.waitForFunction((r) => !!document.querySelector(`#treemap rect[data-path="${r}/big.bin"]`), root);
  await p.click('#treeview a.dynatree-title >> text=Pics');
  await p.waitForFunction((r) => !!document.querySelector(`#treemap rect[data-path="${r}/Pics/x.jpg"]`), root);

  // A search shows its results as a table; the next folder brings the picture back.
  await p.fill('#search_text', 'a');
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
  assert.equal(await p.locator('#treemap').count(), 0);
  await p.click('#treeview a.dynatree-title >> text=share');
  await p.waitForSelector('#treemap svg');

  // A file's rectangle selects the file's row, the picture staying open; closed, the listing shows it.
  await p.click(`#treemap rect[data-path=${JSON.stringify(`${root}/${hostile}`)}]`);
  assert.equal(await p.getAttribute('#view_treemap', 'aria-pressed'), 'true');
  await p.click('#view_treemap');
  assert.deepEqual(await p.$$eval('#files tr.treemap_selected', (rows) => rows.map((r) => r.cells[0].textContent)), [hostile]);

  // Redrawn for a new size.
  await openTreemap(p);
  const before = Number(await p.getAttribute('#treemap svg', 'width'));
  await p.setViewportSize({ width: 900, height: 700 });
  await p.waitForFunction((w) => Number(document.querySelector('#treemap svg').getAttribute('width')) < w, before);
  await p.click('#view_treemap');
  assert.equal(await p.isVisible('#files'), true);
  assert.deepEqual(p.pageErrors, []);
});

test('in a subfolder the parent entry stands above the picture and goes up, by mouse and by keys', async () => {
  const { root, page } = fixturePage();
  const pictureOf = (p, folder) => p.waitForFunction((f) => document.querySelector('#treemap svg > title')?.textContent === f, folder);
  for (const viewport of [{ width: 1200, height: 800 }, { width: 390, height: 844 }]) {
    const p = await openPage(frame.browser, page, { hash: `${root}/Docs`, viewport });
    await openTreemap(p);
    // Nothing covers it, and the picture starts below it.
    const place = await p.evaluate(() => {
      const link = document.querySelector('#parent_folder a');
      const box = link.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return { onTop: link.contains(hit), bottom: box.bottom, picture: document.querySelector('#treemap svg').getBoundingClientRect().top };
    });
    assert.ok(place.onTop, `${viewport.width}: the parent entry is on top`);
    assert.ok(place.bottom <= place.picture, `${viewport.width}: the picture starts below it ${JSON.stringify(place)}`);
    // The picture fills the rest of the pane: the pane does not scroll.
    assert.ok(await p.$eval('#list_files', (area) => area.scrollHeight <= area.clientHeight + 1), `${viewport.width}: no scrolling`);

    const ways = [
      ['a click', () => p.click('#parent_folder a')],
      ['Enter on the entry', async () => { await p.focus('#parent_folder a'); await p.keyboard.press('Enter'); }],
      ['Backspace in the list', async () => { await p.focus('#list_files'); await p.keyboard.press('Backspace'); }],
    ];
    for (const [way, goUp] of ways) {
      await goUp();
      await pictureOf(p, root);
      assert.deepEqual(await breadcrumb(p), ['share'], way);
      assert.equal(await p.locator('#parent_folder').count(), 0, way);
      await p.click(`#treemap rect[data-path="${root}/Docs"]`, { position: { x: 30, y: 5 } });
      await pictureOf(p, `${root}/Docs`);
    }
    assert.deepEqual(p.pageErrors, []);
    await p.context().close();
  }
});

test('a double click on a file opens its link when file links are on', async () => {
  const p = await openPage(frame.browser, frame.page('linked.html', {
    name: '/srv/data', modified: 1589457600,
    files: [{ name: 'report.pdf', size: 4000, modified: 1589457000 }, { name: 'notes.txt', size: 1000, modified: 1589457000 }],
  }, { linkFiles: true, linkRoot: '/srv/data/', linkProtocol: 'file://', sourceRoot: '/srv/data' }));
  await openTreemap(p);
  if (cannot('fileNavigationRequest')) {
    // The link the page follows, read as it is clicked (and not followed, so the page stays to be read).
    await p.evaluate(() => {
      HTMLAnchorElement.prototype.click = function () { window.followedLink = this.href; };
    });
    await p.dblclick('#treemap rect[data-path="/srv/data/report.pdf"]');
    assert.strictEqual(await p.evaluate(() => window.followedLink), 'file:///srv/data/report.pdf');
    return;
  }
  const opened = p.waitForRequest((r) => r.url().endsWith('/srv/data/report.pdf'));
  await p.dblclick('#treemap rect[data-path="/srv/data/report.pdf"]');
  await opened;
});

test('a folder of 100,000 files draws with its small items merged', async () => {
  const files = Array.from({ length: 100000 }, (_, i) => ({ name: `f${i}.dat`, size: 100, modified: 1589457000 }));
  files.push({ name: 'huge.iso', size: 50000000, modified: 1589457000 });
  const p = await openPage(frame.browser, frame.page('many.html', { name: '/big', modified: 1589457600,
    folders: [{ name: 'many', modified: 1589457600, files }] }));
  await p.click('#treeview a.dynatree-title >> text=many');
  await openTreemap(p);
  const drawn = await shapes(p);
  assert.deepEqual(drawn.map((s) => s.kind), ['file', 'small']);
  assert.equal(drawn[0].path, '/big/many/huge.iso');
  assert.match(drawn[1].title, /^100,000 small items\n9\.5 MB \(16\.7% of this folder\)$/);
  assert.ok(Math.abs(drawn[1].share - 10000000 / 60000000) < 0.01 * (1 / 6));
  assert.deepEqual(p.pageErrors, []);
});

// Contrast ratio of two #rrggbb colours.
function contrast(a, b) {
  const lum = (c) => {
    const ch = (i) => {
      const v = parseInt(c.substr(i, 2), 16) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * ch(1) + 0.7152 * ch(3) + 0.0722 * ch(5);
  };
  const [x, y] = [lum(a), lum(b)].sort((m, n) => n - m);
  return (x + 0.05) / (y + 0.05);
}

test('labels read well in the light and the dark scheme', async () => {
  const { page } = fixturePage();
  const p = await openPage(frame.browser, page);
  await openTreemap(p);
  for (const dark of [false, true]) {
    if (dark) {
      await p.evaluate(() => document.documentElement.classList.add('theme-dark'));
      await p.waitForFunction(() => document.querySelector('#treemap svg > rect').getAttribute('fill') === '#1c2023');
    }
    const pairs = await p.$$eval('#treemap svg text', (texts) => texts.map((t) => {
      const under = t.closest('.treemap_legend') || !t.previousElementSibling ? document.querySelector('#treemap svg > rect')
        : t.previousElementSibling;
      return [t.getAttribute('fill'), under.getAttribute('fill'), t.textContent];
    }));
    assert.ok(pairs.length > 8);
    for (const [ink, paper, text] of pairs) assert.ok(contrast(ink, paper) >= 4.5, `${dark ? 'dark' : 'light'}: "${text}" ${ink} on ${paper}`);
  }
});

test('the picture saves as a valid SVG and PNG', async () => {
  const { root, page } = fixturePage();
  const p = await openPage(frame.browser, page);
  await openTreemap(p);
  const save = async (id) => {
    const download = p.waitForEvent('download');
    await p.click(id);
    const file = await (await download).path();
    return fs.readFileSync(file);
  };
  const svg = (await save('#treemap_save_svg')).toString('utf8');
  const parsed = await p.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { error: doc.getElementsByTagName('parsererror').length, root: doc.documentElement.localName,
      paths: [...doc.querySelectorAll('rect[data-path]')].map((r) => r.getAttribute('data-path')) };
  }, svg);
  assert.equal(parsed.error, 0);
  assert.equal(parsed.root, 'svg');
  assert.ok(parsed.paths.includes(`${root}/${hostile}`));
  // XML cannot hold U+0001: the saved name holds U+FFFD in its place.
  assert.ok(parsed.paths.includes(`${root}/ctl\ufffdname.txt`));

  const png = await save('#treemap_save_png');
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const width = png.readUInt32BE(16);
  assert.ok(width >= Number(await p.getAttribute('#treemap svg', 'width')));
  assert.deepEqual(p.pageErrors, []);
});

// A page of known sizes and times: a file tile nested two folders down, and
// files of two kinds.
const tiedTree = {
  name: '/m', modified: 1600000000,
  files: [{ name: 'big.bin', size: 500000, modified: 1600000100 }],
  folders: [
    { name: 'Docs', modified: 1600000200, files: [
      { name: 'a.pdf', size: 150000, modified: 1600000300 }, { name: 'b.txt', size: 100000, modified: 1600000400 }] },
    { name: 'Pics', modified: 1600000500, files: [{ name: 'x.jpg', size: 100000, modified: 1600000600 }],
      folders: [{ name: 'Deep', modified: 1600000700, files: [{ name: 'y.png', size: 50000, modified: 1600000800 }] }] },
  ],
};

test('the treemap zooms into the folder clicked, selects and tells its files, by pointer and by keys', async () => {
  const p = await openPage(frame.browser, frame.page('tied.html', tiedTree));
  const dateOf = (seconds) => p.evaluate((s) => {
    // The listing's own form of a time, read from a cell it drew.
    const cell = [...document.querySelectorAll('#files td.date')].find((td) => td.getAttribute('data-sort') === String(s));
    return cell ? cell.textContent : null;
  }, seconds);
  const bigDate = await dateOf(1600000100);
  await openTreemap(p);
  const details = () => p.textContent('#treemap .treemap_details');
  const tile = (filePath) => `#treemap rect[data-path="${filePath}"]`;
  assert.match(await details(), /^\/m — 879 KB \(100\.0% of this folder\), modified /);

  // Pointing tells a shape; leaving the picture tells the folder again.
  await p.hover(tile('/m/big.bin'));
  assert.equal(await details(), `/m/big.bin — 488 KB (55.6% of this folder), modified ${bigDate}`);
  await p.hover('#list_header');
  assert.match(await details(), /^\/m — /);

  // A click on a tile two folders down zooms one level, into the folder whose area holds it.
  await p.click(tile('/m/Pics/Deep/y.png'));
  await p.waitForFunction(() => document.querySelector('#treemap svg > title')?.textContent === '/m/Pics');
  assert.deepEqual(await breadcrumb(p), ['m', 'Pics']);
  assert.equal(await p.textContent('#treeview .dynatree-active a.dynatree-title'), 'Pics');
  assert.equal(await hash(p), '#treemap:/m/Pics');

  // A file of the folder is selected: ringed, told below, its row marked; the picture stays.
  await p.click(tile('/m/Pics/x.jpg'));
  await p.hover('#list_header');
  assert.match(await details(), /^\/m\/Pics\/x\.jpg — 98 KB \(66\.7% of this folder\), modified .+/);
  assert.equal(await p.getAttribute(tile('/m/Pics/x.jpg'), 'class'), 'treemap_file treemap_chosen');
  assert.equal(await p.getAttribute('#view_treemap', 'aria-pressed'), 'true');
  assert.deepEqual(await p.$$eval('#files tr.treemap_selected', (rows) => rows.map((r) => r.cells[0].textContent)), ['x.jpg']);

  // Backspace zooms out; the arrows walk the shapes, largest first, told below; Enter zooms in.
  await p.focus('#list_files');
  await p.keyboard.press('Backspace');
  await p.waitForFunction(() => document.querySelector('#treemap svg > title')?.textContent === '/m');
  assert.deepEqual(await breadcrumb(p), ['m']);
  await p.keyboard.press('ArrowDown');
  assert.match(await details(), /^\/m\/big\.bin — /);
  await p.keyboard.press('ArrowDown');
  assert.match(await details(), /^\/m\/Docs — 244 KB \(27\.8% of this folder\), modified /);
  await p.keyboard.press('Enter');
  await p.waitForFunction(() => document.querySelector('#treemap svg > title')?.textContent === '/m/Docs');
  assert.equal(await p.textContent('#treeview .dynatree-active a.dynatree-title'), 'Docs');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Enter');
  assert.match(await details(), /^\/m\/Docs\/a\.pdf — 146 KB \(60\.0% of this folder\)/);
  assert.equal(await p.textContent('#treemap .treemap_chosen title'), 'a.pdf\n146 KB (60.0% of this folder)');
  assert.deepEqual(p.pageErrors, []);
});

test('a legend entry lights up its kind\'s tiles, in the colour the file types view gives the type', async () => {
  const p = await openPage(frame.browser, frame.page('tied.html', tiedTree));
  await p.click('#treeview a.dynatree-title >> text=Docs');
  await p.click('#view_types');
  const swatches = await p.$$eval('#files tbody tr', (rows) => Object.fromEntries(rows.map((r) =>
    [r.cells[0].textContent, getComputedStyle(r.querySelector('.type_swatch')).backgroundColor])));
  await p.click('#treeview a.dynatree-title >> text=Docs');
  await openTreemap(p);
  const fills = () => p.$$eval('#treemap rect[data-kind="file"]', (rects) => Object.fromEntries(rects.map((r) =>
    [r.getAttribute('data-path').split('.').pop(), r.getAttribute('fill')])));
  const light = await fills();
  const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.substr(i, 2), 16)).join(', ')})`;
  assert.deepEqual({ pdf: rgb(light.pdf), txt: rgb(light.txt) }, swatches);

  await p.click('#treeview a.dynatree-title >> text=m');
  await p.waitForFunction(() => document.querySelector('#treemap svg > title')?.textContent === '/m');
  await p.hover('#treemap .treemap_legend_entry[data-type="document"] rect');
  const lit = await p.$$eval('#treemap rect.treemap_lit', (rects) => rects.map((r) => r.getAttribute('data-path')));
  assert.deepEqual(lit.sort(), ['/m/Docs/a.pdf', '/m/Docs/b.txt']);
  assert.equal(await p.$eval('#treemap svg', (svg) => svg.classList.contains('treemap_dimmed')), true);
  await p.hover('#list_header');
  assert.equal(await p.locator('#treemap rect.treemap_lit').count(), 0);

  // The dark scheme colours the files as the light one does.
  await p.evaluate(() => document.documentElement.classList.add('theme-dark'));
  await p.waitForFunction(() => document.querySelector('#treemap svg > rect').getAttribute('fill') === '#1c2023');
  await p.click('#treeview a.dynatree-title >> text=Docs');
  await p.waitForFunction(() => document.querySelector('#treemap svg > title')?.textContent === '/m/Docs');
  assert.deepEqual(await fills(), light);
  assert.deepEqual(p.pageErrors, []);
});
