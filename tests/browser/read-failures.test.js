'use strict';
// Pages that say what they lack: a tree with a folder nobody may list and a
// folder whose items cannot be examined, snapshotted by the real lumenfold
// as an unprivileged user, then read in Chromium. Pages without the notes
// (older pages, custom templates without the code) keep working.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { lumenfoldBin, makeTree, runLumenfold } = require('./support/lumenfold');
const { usePageTestFolder, openPage, listingRows } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-read-failures-');

// As root (CI), the run drops to nobody, for whom the modes below apply.
const unprivileged = process.getuid && process.getuid() === 0 ? { uid: 65534, gid: 65534 } : {};

function snapshotUnprivileged(root, outFile, extraArgs = [], program = lumenfoldBin) {
  const r = runLumenfold([`-path:${root}`, `-outfile:${outFile}`, '-silent', ...extraArgs],
    { ...unprivileged, program });
  return r;
}

// The modes are given back when test t ends, so the folder can be removed.
function makeUnreadableTree(root, t) {
  makeTree(root, ['ok/a.txt', 'locked/inside.txt', 'nosearch/f1.txt', 'nosearch/f2.txt', 'z.txt']);
  fs.chmodSync(frame.dir, 0o755);
  fs.chmodSync(path.join(root, 'locked'), 0o000);    // cannot be listed
  fs.chmodSync(path.join(root, 'nosearch'), 0o644);  // listed, but its items cannot be examined
  t.after(() => {
    fs.chmodSync(path.join(root, 'locked'), 0o755);
    fs.chmodSync(path.join(root, 'nosearch'), 0o755);
  });
  const out = path.join(frame.dir, 'out');
  fs.mkdirSync(out, { recursive: true });
  fs.chmodSync(out, 0o777);
  return out;
}

test('unreadable items: counted in the summary on standard error, noted in the header, marked in tree and listing', async (t) => {
  const root = path.join(frame.dir, 'data');
  const out = makeUnreadableTree(root, t);
  const file = path.join(out, 'page.html');
  const r = snapshotUnprivileged(root, file);
  assert.strictEqual(r.status, 0, r.stderr);
  assert.match(r.stderr, /: wrote .*page\.html: 4 folders, 4 files, .*; 3 unreadable$/m);

  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual(p.pageErrors, []);
  const note = await p.$eval('#read_failures', (n) => ({ text: n.textContent, title: n.title }));
  assert.strictEqual(note.text, '3 items could not be read');
  assert.match(note.title, new RegExp(`Folders that could not be listed:\\n  ${root}/locked\\n`));
  assert.match(note.title, /2 items whose size and time could not be read/);
  assert.strictEqual(await p.$('#excluded_items'), null);

  const marked = await p.$$eval('#files tbody tr.read-failed', (rows) => rows.map((r) => r.cells[0].textContent.trim()));
  assert.deepStrictEqual(marked, ['locked']);
  const treeMarks = await p.$$eval('#treeview a.dynatree-title.read-failed', (links) => links.map((a) => a.textContent));
  assert.deepStrictEqual(treeMarks, ['locked']);

  // A click lists the folders; a folder there opens it.
  await p.click('#read_failures');
  assert.strictEqual(await p.isVisible('#read_failures_list'), true);
  await p.keyboard.press('Escape');
  assert.strictEqual(await p.isVisible('#read_failures_list'), false);
  await p.focus('#read_failures');
  await p.keyboard.press('Enter');
  assert.strictEqual(await p.isVisible('#read_failures_list'), true);
  await p.click(`#read_failures_list a.folder_link`);
  assert.strictEqual(decodeURIComponent(await p.evaluate(() => location.hash)), `#${root}/locked`);
  assert.deepStrictEqual(await listingRows(p), []);
});

test('excluded items are noted with their patterns', async () => {
  const root = path.join(frame.dir, 'project');
  makeTree(root, ['src/a.c', 'node_modules/x/y.js', 'build/o.tmp', 'keep.txt']);
  const file = path.join(frame.dir, 'project.html');
  const r = runLumenfold([`-path:${root}`, `-outfile:${file}`, '-silent', '-exclude:node_modules;*.tmp']);
  assert.strictEqual(r.status, 0, r.stderr);
  assert.doesNotMatch(r.stderr, /unreadable/);
  const p = await openPage(frame.browser, file);
  const note = await p.$eval('#excluded_items', (n) => ({ text: n.textContent, title: n.title }));
  assert.match(note.text, /^\d+ items? excluded$/);
  assert.strictEqual(note.title, 'Left out: node_modules; *.tmp');
  assert.strictEqual(await p.$('#read_failures'), null);
});

test('pages without the notes: an older page, and a custom template without the code', async (t) => {
  const older = frame.page('older.html', { name: 'C:/Data', modified: 1, files: [{ name: 'a.txt', size: 1, modified: 1 }] });
  fs.writeFileSync(older, fs.readFileSync(older, 'utf8').replace(/<script type="application\/json" id="read_failures_data">.*?<\/script>\n?/, ''));
  let p = await openPage(frame.browser, older);
  assert.deepStrictEqual(p.pageErrors, []);
  assert.strictEqual(await p.$('#read_failures'), null);
  assert.deepStrictEqual((await listingRows(p)).map((row) => row.name), ['a.txt']);

  // A custom template of its own, run by a copy of the program beside it.
  const bin = path.join(frame.dir, 'custom-bin');
  fs.mkdirSync(bin, { recursive: true });
  fs.copyFileSync(lumenfoldBin, path.join(bin, 'lumenfold'));
  fs.chmodSync(path.join(bin, 'lumenfold'), 0o755);
  fs.writeFileSync(path.join(bin, 'template.html'), '<!DOCTYPE html><html><head><script>\nvar dirs = []; var D = dirs;\n' +
    'Array.prototype.p = Array.prototype.push;\n[DIR DATA]\nwindow.folders = dirs.length;\n</script></head>' +
    '<body><p id="count"></p><script>document.getElementById("count").textContent = String(window.folders);</script>' +
    '</body></html>');
  const root = path.join(frame.dir, 'custom-data');
  const out = makeUnreadableTree(root, t);
  const file = path.join(out, 'custom.html');
  const r = snapshotUnprivileged(root, file, [], path.join(bin, 'lumenfold'));
  assert.strictEqual(r.status, 0, r.stderr);
  const context = await frame.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(`file://${file}`);
  assert.deepStrictEqual(errors, []);
  assert.ok(Number(await page.textContent('#count')) >= 4);
  assert.strictEqual(await page.$eval('#read_failures_data', (s) => JSON.parse(s.textContent).unreadableFiles), 2);
  await context.close();
});
