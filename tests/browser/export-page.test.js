'use strict';
// The export lightbox on real pages: options, the text of each
// format for listings and search results, full paths, saving, closing.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const { makeTree, snapshot } = require('./support/lumenfold');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder } = require('./support/viewer');
const { openClockedPage, search } = require('./support/search-page');
const { cannot } = require('./support/engine-exceptions');

const shared = usePageTestFolder('lumenfold-export-');

const page = shared.page;

const isOpen = (p) => p.evaluate(() => getComputedStyle(document.getElementById('export_lightbox')).display !== 'none');

// Opens the lightbox and waits for the end of its fade, when the text is
// focused for copying. The fade itself is waited for: the text area may still
// hold the focus from the last opening, whatever the browser has done with it.
async function openExport(p) {
  await p.click('#list_footer_open_export');
  assert.ok(await isOpen(p));
  await p.waitForFunction(() => {
    const lightbox = document.getElementById('export_lightbox');
    return lightbox.getAnimations().length === 0 && document.activeElement === document.getElementById('export_text');
  }, null, { polling: 20 });
}

async function waitClosed(p) {
  await p.waitForFunction(() => {
    const lightbox = document.getElementById('export_lightbox');
    return lightbox.getAnimations().length === 0 && getComputedStyle(lightbox).display === 'none';
  }, null, { polling: 20 });
}

const exportText = (p) => p.inputValue('#export_text');

async function options(p) {
  return p.evaluate(() => {
    const box = (name) => document.getElementById(`export_checkbox_${name}`);
    return {
      checked: ['files', 'dirs', 'path', 'col_path', 'col_type', 'col_size', 'col_date'].filter((n) => box(n).checked),
      format: document.querySelector('input[name="export_options"]:checked').value,
      columnsDisabled: ['col_path', 'col_type', 'col_size', 'col_date'].map((n) => box(n).disabled),
      columnsOpacity: getComputedStyle(document.getElementById('export_options_columns')).opacity,
    };
  });
}

const allDisabled = [true, true, true, true];
const allEnabled = [false, false, false, false];

test('opening checks Files and Folders and locks the columns; options keep their state between openings', async () => {
  const p = await openClockedPage(shared.browser, page('worked.html', workedExample()));
  assert.deepEqual(await options(p), { checked: [], format: 'plain', columnsDisabled: allEnabled, columnsOpacity: '1' });

  await openExport(p);
  assert.deepEqual(await options(p), { checked: ['files', 'dirs'], format: 'plain', columnsDisabled: allDisabled, columnsOpacity: '0.5' });
  const everyItem = 'A b\nPics\nreadme.txt\nx&y.txt\n';
  assert.equal(await exportText(p), everyItem);
  // The box leaves 40 pixels above and below it, and its text is selected for copying.
  assert.deepEqual(await p.evaluate(() => {
    const box = document.getElementById('export_content').getBoundingClientRect();
    const area = document.getElementById('export_text');
    return { top: box.top, height: box.height, focused: document.activeElement === area,
      selected: [area.selectionStart, area.selectionEnd] };
  }), { top: 40, height: 800 - 80, focused: true, selected: [0, everyItem.length] });

  await p.click('label[for="export_checkbox_dirs"]');
  assert.equal(await exportText(p), 'readme.txt\nx&y.txt\n');
  await p.click('label[for="export_checkbox_dirs"]');
  assert.equal(await exportText(p), everyItem);
  await p.click('label[for="export_checkbox_col_size"]', { force: true });  // locked: nothing changes
  assert.deepEqual((await options(p)).checked, ['files', 'dirs']);
  await p.click('#export_checkbox_json');
  assert.deepEqual((await options(p)).columnsDisabled, allEnabled);
  assert.equal((await options(p)).columnsOpacity, '1');
  await p.click('#export_checkbox_col_size');
  assert.equal(await exportText(p),
      '[\n{"name":"A b","size":0},\n{"name":"Pics","size":2048},\n{"name":"readme.txt","size":1200},\n{"name":"x&y.txt","size":5}\n]');
  await p.click('#export_checkbox_files');
  assert.equal(await exportText(p), '[\n{"name":"A b","size":0},\n{"name":"Pics","size":2048}\n]');
  await p.keyboard.press('Escape');
  await waitClosed(p);

  await openExport(p);
  assert.deepEqual(await options(p), {
    checked: ['files', 'dirs', 'col_size'], format: 'json', columnsDisabled: allDisabled, columnsOpacity: '0.5',
  });
  assert.equal(JSON.parse(await exportText(p)).length, 4, 'locked columns still shape the text');
  await p.click('#export_checkbox_csv');
  assert.deepEqual((await options(p)).columnsDisabled, allEnabled);
  assert.equal(await exportText(p), '"Name","Size"\n"A b","0"\n"Pics","2048"\n"readme.txt","1200"\n"x&y.txt","5"\n');
  await p.click('#export_checkbox_plain');
  assert.deepEqual(await options(p), {
    checked: ['files', 'dirs', 'col_size'], format: 'plain', columnsDisabled: allDisabled, columnsOpacity: '0.5',
  });
  assert.deepEqual(p.pageErrors, []);
});

test('JSON of a listing and of search results: sizes as numbers in both, paths, dates, and the order the view was built in', async () => {
  const p = await openClockedPage(shared.browser, page('worked-json.html', workedExample()));
  await p.click('#files thead th >> nth=1');  // sort by size, largest first
  await openExport(p);
  await p.click('#export_checkbox_json');
  for (const column of ['path', 'type', 'size', 'date']) await p.click(`#export_checkbox_col_${column}`);
  assert.deepEqual(JSON.parse(await exportText(p)), [
    { name: 'A b', path: 'C:\\Data', type: 'dir', size: 0, date: '2020-05-14T11:50:00.000Z' },
    { name: 'Pics', path: 'C:\\Data', type: 'dir', size: 2048, date: '2020-05-14T11:55:00.000Z' },
    { name: 'readme.txt', path: 'C:\\Data', type: 'file', size: 1200, date: '2020-05-14T11:50:00.000Z' },
    { name: 'x&y.txt', path: 'C:\\Data', type: 'file', size: 5, date: '2020-05-14T11:55:00.000Z' },
  ]);
  await p.click('#export_close');
  await waitClosed(p);

  await search(p, '*');
  await p.click('#files thead th >> nth=0');  // sort by name
  await openExport(p);
  assert.deepEqual(JSON.parse(await exportText(p)), [
    { name: 'A b', path: 'C:\\Data', type: 'dir', size: 0, date: '2020-05-14T11:50:00.000Z' },
    { name: 'Pics', path: 'C:\\Data', type: 'dir', size: 2048, date: '2020-05-14T11:55:00.000Z' },
    { name: 'readme.txt', path: 'C:\\Data', type: 'file', size: 1200, date: '2020-05-14T11:50:00.000Z' },
    { name: 'x&y.txt', path: 'C:\\Data', type: 'file', size: 5, date: '2020-05-14T11:55:00.000Z' },
    { name: 'a.jpg', path: 'C:\\Data\\Pics', type: 'file', size: 2048, date: '2021-03-01T08:30:15.000Z' },
    // Details unreadable: no size (null, a number elsewhere) and no time.
    { name: 'b.jpg', path: 'C:\\Data\\Pics', type: 'file', size: null, date: '' },
  ]);
  assert.deepEqual(p.pageErrors, []);
});

test('full paths use the snapshot\'s separator, with one separator after a root', async () => {
  const drive = {
    name: 'C:/', modified: 1, files: [{ name: 'a.txt', size: 1, modified: 1 }],
    folders: [{ name: 'Temp', modified: 1, files: [{ name: 'b.txt', size: 1, modified: 1 }] }],
  };
  const posixRoot = { ...drive, name: '/' };
  const cases = [
    // [page, search query (all files), expected plain text with full paths]
    [page('path-data.html', workedExample()), null,
      'C:\\Data\\A b\nC:\\Data\\Pics\nC:\\Data\\readme.txt\nC:\\Data\\x&y.txt\n'],
    [page('path-data-search.html', workedExample()), 'jpg', 'C:\\Data\\Pics\\a.jpg\nC:\\Data\\Pics\\b.jpg\n'],
    [page('path-drive.html', drive), '.txt', 'C:\\a.txt\nC:\\Temp\\b.txt\n'],
    [page('path-slash.html', posixRoot), '.txt', '/a.txt\n/Temp/b.txt\n'],
    [page('path-nas.html', { ...drive, name: '//nas/share' }), '.txt', '\\\\nas\\share\\a.txt\n\\\\nas\\share\\Temp\\b.txt\n'],
  ];
  for (const [file, query, expected] of cases) {
    const p = await openClockedPage(shared.browser, file);
    if (query) await search(p, query);
    await openExport(p);
    await p.click('#export_checkbox_path');
    assert.equal(await exportText(p), expected, file);
    await p.context().close();
  }
});

test('names of a real POSIX snapshot keep every format intact', async () => {
  const root = path.join(shared.dir, 'tree', 'a&b');
  const names = ['quote"d.txt', 'comma,name.txt', '},{"x":1}.txt', 'back\\slash.txt', 'tab\there.txt',
    'new\nline.txt', 'x&y.txt', '<b>.txt', 'star*.txt', 'sep\u2028para\u2029.txt', '中文 ü.txt'];
  makeTree(root, names.map((name) => ({ path: name, size: 1 })));
  const p = await openClockedPage(shared.browser, snapshot(root, path.join(shared.dir, 'names.html')));
  await openExport(p);
  await p.click('#export_checkbox_path');

  await p.click('#export_checkbox_json');
  await p.click('#export_checkbox_col_path');
  const json = await exportText(p);
  assert.equal(json.split('\n').length, names.length + 2, 'one object per line');
  const objects = JSON.parse(json);
  assert.deepEqual(objects.map((o) => o.name).sort(), names.map((n) => `${root}/${n}`).sort());
  assert.ok(objects.every((o) => o.path === root));

  await p.click('#export_checkbox_csv');
  const csv = await exportText(p);
  // The box draws control characters as their pictures; the saved file holds them as they are.
  const visible = (s) => s.replace(/[\u0000-\u001f\u007f]/g, (c) => String.fromCharCode(c === '\u007f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
  assert.deepEqual(parseCsv(csv), [['Name', 'Path'], ...objects.map((o) => [visible(o.name), visible(o.path)])]);
  assert.deepEqual(p.pageErrors, []);
});

// Every field quoted, quotes inside doubled, lines ended by a line feed.
function parseCsv(text) {
  const rows = [];
  const field = /"((?:[^"]|"")*)"(,|\n)/gy;
  let row = [];
  for (let m = field.exec(text); m; m = field.exec(text)) {
    row.push(m[1].replace(/""/g, '"'));
    if (m[2] === '\n') { rows.push(row); row = []; }
  }
  assert.equal(field.lastIndex === 0 ? text.length : field.lastIndex, text.length, 'the whole text is fields');
  return rows;
}

test('saving: the file name of the format, and the bytes of the generated text as UTF-8 without a mark', async () => {
  const tree = { name: 'C:/Data', modified: 1, files: [{ name: '中文 ü.txt', size: 3, modified: 1 }, { name: 'a"b.txt', size: 1, modified: 1 }] };
  const p = await openClockedPage(shared.browser, page('save.html', tree));
  await openExport(p);
  const cases = [
    ['#export_checkbox_plain', 'lumenfold_export.txt'],
    ['#export_checkbox_json', 'lumenfold_export.json'],
    ['#export_checkbox_csv', 'lumenfold_export.csv'],
  ];
  for (const [radio, fileName] of cases) {
    await p.click(radio);
    const generated = await exportText(p);
    await p.fill('#export_text', 'edited by the user');
    const [download] = await Promise.all([p.waitForEvent('download'), p.click('#export_save')]);
    assert.equal(download.suggestedFilename(), fileName);
    const saved = fs.readFileSync(await download.path());
    assert.deepEqual(saved, Buffer.from(generated, 'utf8'), fileName);
    assert.notEqual(saved[0], 0xEF);
  }
  assert.deepEqual(p.pageErrors, []);
});

test('saving takes the old save-blob way first, and a data address where links cannot download', async () => {
  const tree = { name: 'C:/Data', modified: 1, files: [{ name: '中文.txt', size: 3, modified: 1 }] };
  const file = page('save-ways.html', tree);

  const withSaveBlob = await openClockedPage(shared.browser, file);
  await withSaveBlob.evaluate(() => {
    navigator.msSaveBlob = (blob, name) => { window.savedBlob = { name, type: blob.type, text: blob.text() }; return true; };
  });
  await openExport(withSaveBlob);
  await withSaveBlob.click('#export_checkbox_csv');
  await withSaveBlob.click('#export_save');
  assert.deepEqual(await withSaveBlob.evaluate(async () => ({ ...window.savedBlob, text: await window.savedBlob.text })), {
    name: 'lumenfold_export.csv', type: 'text/csv;encoding:utf-8', text: '"Name"\n"中文.txt"\n',
  });

  if (cannot('dataAddressDownload')) return;
  const withoutDownload = await openClockedPage(shared.browser, file);
  await withoutDownload.evaluate(() => { delete HTMLAnchorElement.prototype.download; });
  await openExport(withoutDownload);
  const [download] = await Promise.all([withoutDownload.waitForEvent('download'), withoutDownload.click('#export_save', { noWaitAfter: true })]);
  if (!cannot('downloadAddress')) assert.equal(download.url(), `data:application/octet-stream,${encodeURIComponent('中文.txt\n')}`);
  assert.notEqual(download.suggestedFilename(), 'lumenfold_export.txt', 'not saved through a link');
  assert.deepEqual(fs.readFileSync(await download.path()), Buffer.from('中文.txt\n', 'utf8'));
});

test('closing: Close, a click outside the box and Esc; clicks inside the box keep it open', async () => {
  const p = await openClockedPage(shared.browser, page('close.html', workedExample()));
  const closers = [
    () => p.click('#export_close'),
    () => p.mouse.click(5, 400),
    () => p.keyboard.press('Escape'),
  ];
  for (const closeIt of closers) {
    await openExport(p);
    await p.click('#export_text');
    await p.click('.export_save', { position: { x: 5, y: 5 } });
    assert.ok(await isOpen(p));
    await closeIt();
    await waitClosed(p);
  }
  assert.equal(await p.evaluate(() => location.hash), '#C:/Data', 'the links change no address');
});
