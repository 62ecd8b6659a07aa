'use strict';
// The records of a generated page, with the minimal test template, run in
// a real browser: every folder lands in the folder array and hostile names
// decode back to themselves.
const { test } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('./support/browser');
const { lumenfoldBin, tempDir } = require('./support/lumenfold');

const minimalTemplate = path.resolve(__dirname, '../../page/testdata/template.html');

// Names a POSIX folder may hold, each as the page must show it.
const hostileNames = [
  ['quote"d', 'quote"d'],
  ['st*r', 'st*r'],
  ['<b>bold<\\b>', '<b>bold<\\b>'],
  ['x&amp;y', 'x&amp;y'],
  ['back\\slash\\', 'back\\slash\\'],
  ["it's", "it's"],
  ['new\nline', 'new\nline'],
  ['cr\rtab\t', 'cr\rtab\t'],
  ['\u0004eot\u007f', '\u0004eot\u007f'],
  ['ls\u2028ps\u2029', 'ls\u2028ps\u2029'],
  ['<script>alert(1)<\\script>', '<script>alert(1)<\\script>'],
  ['中文 😀', '中文 😀'],
  [Buffer.from([0x62, 0x61, 0x64, 0xff, 0x2e, 0x74]), 'bad\ufffd.t'],
];

test('generated records fill the folder array and decode hostile names', async (t) => {
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // The program with the minimal template beside it.
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin);
  fs.copyFileSync(lumenfoldBin, path.join(bin, 'lumenfold'));
  fs.chmodSync(path.join(bin, 'lumenfold'), 0o755);
  fs.copyFileSync(minimalTemplate, path.join(bin, 'template.html'));

  // The command line takes double quotes out of values, so the root holds none.
  const root = path.join(dir, 'root & <co>*');
  fs.mkdirSync(path.join(root, 'sub*dir "1"', 'deeper'), { recursive: true });
  for (const [name] of hostileNames) {
    const file = Buffer.concat([Buffer.from(root + '/sub*dir "1"/'), Buffer.from(name)]);
    fs.writeFileSync(file, 'abc');
  }
  const page = path.join(dir, 'page.html');
  const run = spawnSync(path.join(bin, 'lumenfold'), [`-path:${root}`, `-outfile:${page}`, '-silent',
    '-title:</title><script>window.injected = 1</script>'], { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, run.stderr);

  const browser = await launchBrowser();
  t.after(() => browser.close());
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(e.message));
  await tab.goto(pathToFileURL(page).href);

  const seen = await tab.evaluate(() => {
    // Names go into markup as they stand; parse them as markup (in an inert
    // document: nothing runs, nothing loads) and read the text back.
    const decode = (markup) =>
      new DOMParser().parseFromString(`<p>${markup}</p>`, 'text/html').body.textContent;
    return {
      injected: window.injected,
      title: document.title,
      numDirs: numDirs,
      sourceRoot: sourceRoot,
      folders: dirs.map((rec) => decode(rec[0].split('*')[0])),
      subfolders: dirs.map((rec) => rec[rec.length - 1]),
      files: dirs.map((rec) => rec.slice(1, -2).map((entry) => {
        const fields = entry.split('*');
        return { count: fields.length, name: decode(fields[0]), size: fields[1] };
      })),
    };
  });

  assert.deepStrictEqual(errors, []);
  assert.strictEqual(seen.injected, undefined);
  assert.strictEqual(seen.title, '</title><script>window.injected = 1</script>');
  assert.strictEqual(seen.numDirs, 3);
  assert.strictEqual(seen.folders.length, 3);
  assert.deepStrictEqual(seen.folders, [root, `${root}/sub*dir "1"`, `${root}/sub*dir "1"/deeper`]);
  assert.strictEqual(decode(seen.sourceRoot), root);
  assert.deepStrictEqual(seen.subfolders, ['1', '2', '']);
  const names = seen.files[1].map((f) => f.name).sort();
  assert.deepStrictEqual(names, hostileNames.map(([, shown]) => shown).sort());
  for (const f of seen.files[1]) {
    assert.strictEqual(f.count, 3);
    assert.strictEqual(f.size, '3');
  }
});

// The same decoding outside the page, for values read back from it.
function decode(markup) {
  return markup.replace(/&(lt|gt|quot|amp|#\d+);/g, (m, e) =>
    ({ lt: '<', gt: '>', quot: '"', amp: '&' })[e] ?? String.fromCodePoint(Number(e.slice(1))));
}
