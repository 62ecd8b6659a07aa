'use strict';
// What grew between snapshots: one tree snapshotted three times by the real
// lumenfold (Monday; Tuesday, after a folder grew, a file went and a folder
// was renamed; Wednesday, after the whole root moved elsewhere and grew
// again), compared in the page and on the command line.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { makeTree, runLumenfold, snapshot } = require('./support/lumenfold');
const { usePageTestFolder, openPage, chooseFiles } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-compare-growth-');

const T = 1600000000;
const MB = 1024 * 1024;

// Waits past the whole second the generation stamp counts.
function nextSecond() {
  const wait = Date.now() + 1100;
  while (Date.now() < wait) { /* the stamp counts whole seconds */ }
}

let fixture = null;
function snapshots() {
  if (fixture) return fixture;
  const root = path.join(frame.dir, 'site', 'share');
  makeTree(root, [
    { path: 'video/a.mp4', size: 1000, mtime: T },
    { path: 'docs/a.txt', size: 100, mtime: T },
    { path: 'docs/b.txt', size: 200, mtime: T },
    { path: 'Old Name/inner.txt', size: 50, mtime: T },
    { path: 'logs/x.log', size: 10, mtime: T },
  ]);
  const monday = snapshot(root, path.join(frame.dir, 'monday.html'), ['-title:Monday']);
  nextSecond();
  makeTree(root, [{ path: 'video/b.mp4', size: 5000, mtime: T }, { path: 'logs/x.log', size: 30, mtime: T + 60 }]);
  fs.rmSync(path.join(root, 'docs/b.txt'));
  fs.renameSync(path.join(root, 'Old Name'), path.join(root, 'New Name'));
  const tuesday = snapshot(root, path.join(frame.dir, 'tuesday.html'), ['-title:Tuesday']);
  nextSecond();
  const moved = path.join(frame.dir, 'moved', 'share');
  fs.mkdirSync(path.dirname(moved));
  fs.renameSync(root, moved);
  makeTree(moved, [{ path: 'video/c.mp4', size: 3 * MB, mtime: T }, { path: 'logs/x.log', size: 60, mtime: T + 120 }]);
  const wednesday = snapshot(moved, path.join(frame.dir, 'wednesday.html'), ['-title:Wednesday']);
  fixture = { monday, tuesday, wednesday, root, moved };
  return fixture;
}

async function compareWith(p, file) {
  await chooseFiles(p, [{ name: path.basename(file), text: fs.readFileSync(file, 'utf8') }]);
  await p.waitForFunction(() => document.getElementById('compare_summary').textContent !== '');
}

async function rows(p) {
  return p.$$eval('#files tbody tr', (trs) => trs.map((tr) => {
    const headers = [...document.querySelectorAll('#files thead th')].map((th) => th.textContent);
    const cell = (title) => tr.cells[headers.indexOf(title)]?.textContent.trim();
    return { name: tr.cells[0].textContent.trim(), folder: cell('Folder'), change: cell('Change'), title: tr.title };
  }));
}

// The signed byte count a Change cell starts its size change with, as the
// column sorts it ("+4.9 KB" -> 5017.6): its order is what the test checks.
function changeValue(text) {
  const m = /([+−±])([\d.,]+) (bytes|KB|MB)/.exec(text);
  const size = Number(m[2].replace(/,/g, '')) * { bytes: 1, KB: 1024, MB: MB }[m[3]];
  return m[1] === '−' ? -size : size;
}

test('a comparison opens on the changes, the largest growth first, with every folder\'s change', async () => {
  const { monday, tuesday } = snapshots();
  const p = await openPage(frame.browser, tuesday);
  await compareWith(p, monday);
  assert.match(await p.textContent('#compare_summary'), /^3 added, 3 removed, 1 changed \(\+5 KB\) — before: “Monday”/);
  assert.equal(await p.isChecked('#compare_changes_only'), true);

  const listed = await rows(p);
  const byName = (name, folder) => listed.find((r) => r.name === name && (folder === undefined || r.folder === folder));
  // Every changed folder and file, largest growth first.
  assert.deepEqual(listed.map((r) => changeValue(r.change)), listed.map((r) => changeValue(r.change)).sort((a, b) => b - a));
  assert.equal(listed[0].name, 'video');
  assert.deepEqual(Object.fromEntries(listed.filter((r) => !r.name.includes('.')).map((r) => [r.name, r.change])), {
    'video': '+5 KB (+500%)',
    'New Name': 'added, +50 bytes',
    'logs': '+20 bytes (+200%)',
    'Old Name': 'removed, −50 bytes',
    'docs': '−200 bytes (−67%)',
  });
  assert.equal(byName('video').title, 'Before: 1000 bytes\nAfter: 6 KB\nChange: +5 KB (+500%)');
  // A changed file: both sizes and both times, in the row and its tooltip.
  assert.match(byName('x.log').change, /^changed: 10 bytes → 30 bytes, \+20 bytes \(\+200%\); .+ → .+$/);
  assert.match(byName('x.log').title, /^Before: 10 bytes, .+\nAfter: 30 bytes, .+\nChange: \+20 bytes \(\+200%\)$/);
  assert.equal(byName('b.txt').change, 'removed, −200 bytes');

  // The tree and the treemap carry the folder's change too.
  const video = await p.$eval('#treeview a.dynatree-title >> text=video', (a) => ({ tip: a.title, delta: a.dataset.compareDelta }))
    .catch(async () => p.evaluate(() => {
      const a = [...document.querySelectorAll('#treeview a.dynatree-title')].find((x) => x.textContent === 'video');
      return { tip: a.title, delta: a.dataset.compareDelta };
    }));
  assert.match(video.tip, /\nSize: 1000 bytes → 6 KB, \+5 KB \(\+500%\)$/);
  assert.equal(video.delta, '+5 KB');
  await p.click('#view_treemap');
  await p.waitForSelector('#treemap .treemap_area svg rect.treemap_folder');
  const tiles = await p.$$eval('#treemap rect.treemap_folder', (rects) => rects.map((r) => r.querySelector('title').textContent));
  assert.ok(tiles.some((t) => /^video\b[^]*\nSize: 1000 bytes → 6 KB, \+5 KB \(\+500%\)$/.test(t)), tiles.join('\n---\n'));
  await p.click('#view_treemap');

  // The export writes the sizes before and after and the change as columns.
  await p.click('#list_footer_open_export');
  await p.click('#export_checkbox_csv');
  if (!(await p.isChecked('#export_checkbox_col_size'))) await p.click('#export_checkbox_col_size');
  await p.waitForFunction(() => document.getElementById('export_text').value.startsWith('"Name"'));
  const csv = (await p.evaluate(() => document.getElementById('export_text').value)).trim().split('\n');
  assert.equal(csv[0], '"Name","Size","Size before","Size after","Change"');
  assert.ok(csv.includes('"video","6000","1000","6000","5000"'), csv.join('\n'));
  assert.ok(csv.includes('"docs","100","300","100","-200"'), csv.join('\n'));
  assert.ok(csv.includes('"b.txt","200","200","","-200"'), csv.join('\n'));
  assert.ok(csv.includes('"New Name","50","","50","50"'), csv.join('\n'));
  await p.click('#export_checkbox_json');
  await p.waitForFunction(() => document.getElementById('export_text').value.startsWith('['));
  const json = JSON.parse(await p.evaluate(() => document.getElementById('export_text').value));
  assert.deepEqual(json.find((item) => item.name === 'Old Name'),
    { name: 'Old Name', size: 50, sizeBefore: 50, sizeAfter: null, sizeChange: -50 });
  assert.deepEqual(p.pageErrors, []);
});

test('a moved root is named in the summary; two unrelated folders ask before listing everything', async () => {
  const { tuesday, wednesday } = snapshots();
  const p = await openPage(frame.browser, wednesday);
  await compareWith(p, tuesday);
  const moved = await p.textContent('#compare_summary');
  assert.match(moved, / The root moved: before .+\/site\/share, after .+\/moved\/share; folders are matched by their place below it\.$/);
  assert.equal((await rows(p))[0].name, 'video');

  const other = path.join(frame.dir, 'elsewhere', 'etc');
  makeTree(other, ['hosts', 'passwd', 'ssl/certs/a.pem', 'ssl/certs/b.pem', 'apt/sources.list']);
  nextSecond();
  const unrelated = snapshot(other, path.join(frame.dir, 'etc.html'));
  // The unrelated page is the newer one: this page's items count as removed.
  await compareWith(p, unrelated);
  await p.waitForFunction((old) => document.getElementById('compare_summary').textContent !== old, moved);
  assert.match(await p.textContent('#compare_summary'),
    / These are snapshots of different folders \(before .+\/moved\/share, after .+\/elsewhere\/etc\): only 0 of 8 items stand in both\.$/);
  assert.equal(await p.locator('#files tbody tr').count(), 0);
  assert.match(await p.textContent('#compare_held'), /nearly everything counts as changed: 8 added and 10 removed\. List them all\?/);
  await p.click('#compare_list_anyway');
  assert.equal((await rows(p)).length, 18);
  assert.deepEqual(p.pageErrors, []);
});

test('-compare: names the change on standard error, and the page opens on that comparison', async () => {
  const { tuesday, wednesday, moved } = snapshots();
  const out = path.join(frame.dir, 'wednesday-compared.html');
  const run = runLumenfold([`-path:${moved}`, `-outfile:${out}`, `--compare=${tuesday}`, '-silent']);
  assert.equal(run.status, 0, run.stderr);
  assert.match(run.stderr.trim(), /; \+3\.0 MB since \d{4}-\d\d-\d\d \d\d:\d\d; grew most: .+\/moved\/share\/video \+3\.0 MB$/);

  // The page carries the comparison: it opens as the page compared by hand does.
  const carried = await openPage(frame.browser, out);
  await carried.waitForFunction(() => document.getElementById('compare_summary').textContent !== '');
  const byHand = await openPage(frame.browser, wednesday);
  await compareWith(byHand, tuesday);
  const summaryOf = async (p) => (await p.textContent('#compare_summary')).replace(/\(generated [^)]*\)/g, '');
  assert.equal(await summaryOf(carried), (await summaryOf(byHand)).replace(/“Tuesday” \(tuesday\.html/, '“Tuesday” (tuesday.html'));
  assert.deepEqual(await rows(carried), await rows(byHand));
  // Of the earlier snapshot the page holds the folders and the changed files only.
  const block = JSON.parse(await carried.textContent('#compare_base_data'));
  assert.deepEqual(block.folders.map((f) => f.slice(5)).flat().map((e) => e.split('*')[0]).sort(), ['x.log']);

  // A set of pages per subtree numbers its folders per page: the summary
  // still tells the change, the pages carry no comparison.
  const set = path.join(frame.dir, 'wednesday-set.html');
  const split = runLumenfold([`-path:${moved}`, `-outfile:${set}`, `--compare=${tuesday}`, '-split:1', '-silent']);
  assert.equal(split.status, 0, split.stderr);
  assert.match(split.stderr.trim(), /; \+3\.0 MB since .+; grew most: .+\/video \+3\.0 MB$/);
  assert.doesNotMatch(fs.readFileSync(set, 'utf8'), /<script type="application\/json" id="compare_base_data">/);

  // A page that is no snapshot stops the job before anything is written.
  const notes = path.join(frame.dir, 'notes.html');
  fs.writeFileSync(notes, '<html><body>notes</body></html>');
  const refused = runLumenfold([`-path:${moved}`, `-outfile:${path.join(frame.dir, 'never.html')}`, `-compare:${notes}`, '-silent']);
  assert.equal(refused.status, 1);
  assert.match(refused.stderr, /Cannot compare with the page .+notes\.html: it holds no Lumenfold snapshot: its folder records were not found; nothing was written/);
  assert.equal(fs.existsSync(path.join(frame.dir, 'never.html')), false);
  assert.deepEqual([...carried.pageErrors, ...byHand.pageErrors], []);
});

// Hands several files to a chooser at once, as a user picking them (or a folder) does.
async function chooseHistory(p, input, files) {
  await chooseFiles(p, files.map((f) => ({ name: f.name ?? path.basename(f), text: f.text ?? fs.readFileSync(f, 'utf8') })), input);
  await p.waitForFunction(() => /History of/.test(document.getElementById('compare_summary').textContent));
}

test('several earlier pages give each folder its history, a chart and the folders that grew most', async () => {
  const { monday, tuesday, wednesday } = snapshots();
  const p = await openPage(frame.browser, wednesday);
  // A folder of pages: other files are passed over, a page without a snapshot is named.
  const hasFolderChooser = await p.isVisible('#compare_open_folder');
  await chooseHistory(p, hasFolderChooser ? 'compare_folder' : 'compare_file',
    [tuesday, monday, { name: 'notes.html', text: '<p>notes</p>' }, { name: 'README.txt', text: 'x' }]);
  const summary = await p.textContent('#compare_summary');
  // Files compare with the newest of them; the history reaches back to the oldest.
  assert.match(summary, /^1 added, 0 removed, 1 changed \(\+3\.0 MB\) — before: “Tuesday”.* · History of 3 snapshots since .+\.$/);
  assert.equal(await p.textContent('#compare_status'), 'Left out, as they hold no snapshot: notes.html.');

  const sizesOf = (selector) => p.$eval(selector, (svg) => svg.dataset.sizes);
  // Monday, Tuesday and this page: the root's chart above the listing.
  assert.equal(await sizesOf('#compare_history_holder svg'), '1360 6180 3151938');
  assert.match(await p.textContent('#compare_history_holder'), /^share over 3 snapshots/);
  await p.click('#compare_changes_only');
  const history = await p.$$eval('#files tbody tr', (trs) => Object.fromEntries(trs.map((tr) => [
    tr.cells[0].textContent.trim(), tr.querySelector('td.compare_history svg')?.dataset.sizes ?? null])));
  assert.deepEqual(history, {
    'docs': '300 100 100', 'logs': '10 30 60', 'New Name': '50 50', 'video': '1000 6000 3151728',
  });
  await p.click('#treeview a.dynatree-title >> text=video');
  assert.equal(await sizesOf('#compare_history_holder svg'), '1000 6000 3151728');
  const points = await p.$$eval('#compare_history_holder circle title', (titles) => titles.map((t) => t.textContent));
  assert.equal(points.length, 3);
  assert.match(points[2], /: 3\.0 MB$/);

  await p.click('#compare_grew_most');
  const grew = await p.$$eval('#files tbody tr', (trs) => trs.map((tr) => [tr.cells[0].textContent.trim(), tr.cells[4].textContent]));
  assert.deepEqual(grew, [['video', '+3.0 MB (+315073%)'], ['logs', '+50 bytes (+500%)'], ['New Name', '+50 bytes'],
    ['docs', '−200 bytes (−67%)']]);
  assert.match(await p.textContent('#list_header'), /Grew most since .+$/);
  assert.deepEqual(p.pageErrors, []);
});

test('Stop while several pages are read keeps the ones read so far', async () => {
  const { monday, tuesday, wednesday } = snapshots();
  const p = await openPage(frame.browser, wednesday);
  // Stop is pressed the moment the second page's reading is announced.
  await p.evaluate(() => {
    const status = document.getElementById('compare_status');
    new MutationObserver((records, observer) => {
      if (!status.textContent.startsWith('Reading 2 of 3')) return;
      observer.disconnect();
      document.getElementById('compare_stop').click();
    }).observe(status, { childList: true, characterData: true, subtree: true });
  });
  await chooseHistory(p, 'compare_file', [{ name: 'a.html', text: fs.readFileSync(monday, 'utf8') },
    { name: 'b.html', text: fs.readFileSync(tuesday, 'utf8') }, { name: 'c.html', text: fs.readFileSync(tuesday, 'utf8') }]);
  assert.match(await p.textContent('#compare_summary'), /— before: “Monday” \(a\.html.* · History of 2 snapshots since /);
  assert.equal(await p.isVisible('#compare_stop'), false);
  assert.deepEqual(p.pageErrors, []);
});
