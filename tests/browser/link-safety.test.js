'use strict';
// File links in pages made by the real lumenfold: a name or a link root that
// reads as a script address never gives a link that runs script, and the
// command line refuses such link roots before anything is written.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { makeTree, snapshot, runLumenfold } = require('./support/lumenfold');
const { usePageTestFolder, openPage, listingRows } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-link-safety-');

test('a file named like a script address stays a relative link, and clicking it runs nothing', async () => {
  const root = path.join(frame.dir, 'data');
  makeTree(root, [{ path: 'javascript:window.x=1', content: 'x' }, 'ok.txt']);
  const file = snapshot(root, path.join(root, 'index.html'), ['-link:./']);
  const p = await openPage(frame.browser, file);
  const rows = await listingRows(p);
  assert.strictEqual(rows.find((r) => r.name === 'javascript:window.x=1').href, './javascript:window.x=1');
  await p.click('#files a[href="./javascript:window.x=1"]');
  await p.waitForLoadState();
  assert.strictEqual(await p.evaluate(() => window.x), undefined);
  assert.deepStrictEqual(p.pageErrors, []);
});

test('link roots: script schemes refused on the command line, a backslash kept as a name character', async () => {
  const root = path.join(frame.dir, 'roots');
  makeTree(root, ['a.txt']);
  const refused = path.join(frame.dir, 'refused.html');
  for (const linkRoot of ['javascript:alert(1)//', 'JAVASCRIPT:x/', 'data:text/html,']) {
    const r = runLumenfold([`-path:${root}`, `-outfile:${refused}`, '-silent', `-link:${linkRoot}`], {
      env: { LC_ALL: 'en_US.UTF-8' },
    });
    assert.strictEqual(r.status, 2, linkRoot);
    assert.match(r.stderr, /the link root cannot be used: /);
    assert.ok(!fs.existsSync(refused));
  }
  const file = snapshot(root, path.join(frame.dir, 'backslash.html'), ['-link:/srv/a\\b']);
  const p = await openPage(frame.browser, file);
  assert.strictEqual((await listingRows(p)).find((r) => r.name === 'a.txt').href, 'file:///srv/a%5Cb/a.txt');
});

test('-link alone links to the root folder, so a page saved beside it works', async () => {
  const root = path.join(frame.dir, 'Photos');
  makeTree(root, ['Trip/a.jpg']);
  const file = snapshot(root, path.join(frame.dir, 'Photos.html'), ['-link']);
  const p = await openPage(frame.browser, file, { hash: `${root}/Trip` });
  assert.strictEqual((await listingRows(p))[0].href, `file://${root}/Trip/a.jpg`);
});

test('a crafted page whose link root is a script address shows names without links', async () => {
  const tree = { name: 'C:', modified: 1, files: [{ name: 'a.txt', size: 1, modified: 1 }] };
  const file = frame.page('crafted.html', tree, { linkFiles: true, linkRoot: 'javascript:window.y=1//', linkProtocol: '' });
  const p = await openPage(frame.browser, file);
  assert.deepStrictEqual((await listingRows(p)).map((r) => [r.name, r.href]), [['a.txt', null]]);
});
