'use strict';
// Sizes of a real tree, snapshotted by the built program: hard links within
// a folder, across folders and across subtrees, and a sparse file. Every
// folder's size in both modes equals what du says of it, less the folders'
// own entries, which the page does not count.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { makeTree, snapshot } = require('./support/lumenfold');
const { usePageTestFolder, openPage } = require('./support/viewer');

const frame = usePageTestFolder('lumenfold-sizes-real-');

function makeLinkedTree(root) {
  makeTree(root, [
    { path: 'a.dat', content: 'a'.repeat(20000) },
    { path: 'sparse.img', content: 'b'.repeat(5000), size: 10 * 1024 * 1024 },
    { path: 'same/s1', content: 's'.repeat(7000) },
    { path: 'one/sub/u.txt', content: 'u'.repeat(300) },
    { path: 'two/deep/' },
    { path: 'two/w.txt', content: 'w'.repeat(100) },
    { path: 'empty/' },
  ]);
  fs.linkSync(path.join(root, 'same/s1'), path.join(root, 'same/s2'));
  fs.linkSync(path.join(root, 'a.dat'), path.join(root, 'one/x'));
  fs.linkSync(path.join(root, 'a.dat'), path.join(root, 'one/sub/y'));
  fs.linkSync(path.join(root, 'one/sub/u.txt'), path.join(root, 'two/deep/z'));
}

// du's figure for a folder, less the entries of the folders in it.
function duBytes(dir, mode) {
  const args = mode === 'apparent' ? ['-s', '--apparent-size', '-b', dir] : ['-s', '-B1', dir];
  const total = Number(execFileSync('du', args, { encoding: 'utf8' }).split('\t')[0]);
  let folders = 0;
  (function walk(d) {
    const stat = fs.statSync(d);
    folders += mode === 'apparent' ? stat.size : stat.blocks * 512;
    for (const e of fs.readdirSync(d, { withFileTypes: true })) if (e.isDirectory()) walk(path.join(d, e.name));
  })(dir);
  return total - folders;
}

test('every folder\'s size in both modes is du\'s, less the folders\' own entries; the header gives both totals', async () => {
  const root = path.join(frame.dir, 'tree');
  makeLinkedTree(root);
  const file = snapshot(root, path.join(frame.dir, 'tree.html'));
  const folders = { '': ['same', 'one', 'two', 'empty'], one: ['sub'], two: ['deep'] };
  for (const mode of ['apparent', 'disk']) {
    for (const [parent, children] of Object.entries(folders)) {
      const parentPath = parent === '' ? root : path.join(root, parent);
      const p = await openPage(frame.browser, file, { hash: (mode === 'disk' ? 'ondisk:' : '') + parentPath });
      assert.deepEqual(p.pageErrors, []);
      assert.equal(await p.inputValue('#size_mode'), mode);
      const shown = await p.$$eval('#files tbody tr', (rows) => Object.fromEntries(rows.map((r) =>
        [r.cells[0].querySelector('span').textContent.trim(), Number(r.cells[1].getAttribute('data-sort'))])));
      for (const child of children) {
        assert.equal(shown[child], duBytes(path.join(parentPath, child), mode), `${mode}: ${parent}/${child}`);
      }
      if (parent === '') {
        const exact = (n) => `${n.toLocaleString('en-US')} bytes`;
        assert.equal(await p.getAttribute('#tot_size', 'title'),
          `${exact(duBytes(root, 'apparent'))}; ${exact(duBytes(root, 'disk'))} on disk`);
        // The sparse file and a file of three names are marked.
        const marks = await p.$$eval('#files tbody tr .size_mark', (m) => m.map((x) => x.className));
        assert.deepEqual(marks.sort(), ['size_mark shared_mark', 'size_mark sparse_mark']);
      }
      await p.context().close();
    }
  }
});
