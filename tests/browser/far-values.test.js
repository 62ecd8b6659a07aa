'use strict';
// Values far beyond the usual: modified times of ±10^14 seconds and years
// before 1, which the listing shows as ISO text or a dash with the seconds in
// the tooltip and still sorts by the seconds; folder sizes past 2^53 bytes,
// which the listing exports exactly.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { makeTree, snapshot } = require('./support/lumenfold');
const { usePageTestFolder, openPage, listingRows } = require('./support/viewer');
const { clickHeading } = require('./support/big-view');

const shared = usePageTestFolder('lumenfold-far-values-');

const bc1199 = Date.parse('-001198-02-15T00:00:00Z') / 1000;
const files = [
  // [name, modified, shown, tooltip]
  ['future.txt', 100000000000000, '—', '100000000000000 seconds from the start of 1970 (UTC)'],
  ['past.txt', -100000000000000, '—', '-100000000000000 seconds from the start of 1970 (UTC)'],
  ['bc.txt', bc1199, '-001198-02-15T00:00:00.000Z', `${bc1199} seconds from the start of 1970 (UTC)`],
  ['today.txt', 1600000000, null, null],
];

test('far times in the listing: ISO text or a dash, the seconds in the tooltip, sorted by the seconds', async () => {
  const page = shared.page('far.html', {
    name: '/data', modified: 1600000000,
    files: files.map(([name, modified]) => ({ name, size: 1, modified })),
  });
  const p = await openPage(shared.browser, page);
  const cells = await p.$$eval('#files tbody tr', (rows) => rows.map((row) => {
    const date = row.querySelector('td.date');
    return [row.cells[0].textContent, date.textContent, date.title];
  }));
  const today = await p.evaluate(() => new Date(1600000000 * 1000).toLocaleString());
  for (const [name, , shown, tooltip] of files) {
    const cell = cells.find((c) => c[0] === name);
    assert.deepEqual(cell.slice(1), [shown ?? today, tooltip ?? today], name);
  }
  // The first click sorts descending.
  await clickHeading(p, 4, false);
  assert.deepEqual((await listingRows(p)).map((r) => r.name), ['future.txt', 'today.txt', 'bc.txt', 'past.txt']);
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

test('a folder of files past 2^53 bytes: shown rounded, exported exactly', async () => {
  const largest = '9223372036854775807';
  const page = shared.page('huge.html', {
    name: '/data', modified: 1600000000,
    folders: [
      { name: 'Huge', modified: 1600000000, files: [{ name: 'a', size: largest, modified: 1 }, { name: 'b', size: largest, modified: 1 }] },
      { name: 'Small', modified: 1600000000, files: [{ name: 'c', size: 3, modified: 1 }] },
    ],
  });
  const p = await openPage(shared.browser, page);
  assert.deepEqual((await listingRows(p)).map((r) => [r.name, r.size]), [[' Huge', '16777216.00 TB'], [' Small', '3 bytes']]);
  await p.click('#list_footer_open_export');
  await p.waitForFunction(() => document.getElementById('export_text').value !== '');
  await p.click('#export_checkbox_json');
  await p.click('#export_checkbox_col_size');
  await p.waitForFunction(() => document.getElementById('export_text').value.includes('"size"'));
  // JSON numbers of any length: the text keeps every digit.
  assert.match(await p.inputValue('#export_text'), /^\[\n\{"name":"Huge","size":18446744073709551614\},\n\{"name":"Small","size":3\}\n\]$/);
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

// Sparse files need a file system that takes files of 2^62 bytes: tmpfs does.
const sparseRoom = fs.existsSync('/dev/shm') ? '/dev/shm' : null;

test('a real snapshot of files adding up past 2^63 bytes: exact in its export, the same as itself', { skip: !sparseRoom && 'no tmpfs at /dev/shm' }, async () => {
  const dir = fs.mkdtempSync(path.join(sparseRoom, 'lumenfold-sparse-'));
  try {
    // Files of the largest size there is, 2^63 - 1 bytes (more than Node's
    // own truncate takes); two of them pass 2^63.
    const largest = '9223372036854775807';
    makeTree(path.join(dir, 'root'), [{ path: 'Huge/a' }, { path: 'Huge/b' }, { path: 'small.txt', content: 'abc' }]);
    for (const name of ['a', 'b']) execFileSync('truncate', ['-s', largest, path.join(dir, 'root', 'Huge', name)]);
    const page = snapshot(path.join(dir, 'root'), path.join(os.tmpdir(), `lumenfold-sparse-${process.pid}.html`));
    try {
      const p = await openPage(shared.browser, page);
      await p.click('#list_footer_open_export');
      await p.waitForFunction(() => document.getElementById('export_text').value !== '');
      await p.click('#export_checkbox_json');
      await p.click('#export_checkbox_col_size');
      await p.waitForFunction(() => document.getElementById('export_text').value.includes('"size"'));
      assert.ok((await p.inputValue('#export_text')).includes(`{"name":"Huge","size":${2n * BigInt(largest)}}`));
      await p.click('#export_close');

      // The page compared with itself: nothing changed, to the byte.
      const text = fs.readFileSync(page, 'utf8');
      await p.evaluate((pageText) => {
        const input = document.getElementById('compare_file');
        Object.defineProperty(input, 'files', { value: [new File([pageText], 'same.html')], configurable: true });
        input.dispatchEvent(new Event('change', { bubbles: true }));
      }, text);
      await p.waitForFunction(() => document.getElementById('compare_summary').textContent !== '' ||
          document.getElementById('compare_bar').classList.contains('compare_error'));
      assert.match(await p.textContent('#compare_summary'), /^0 added, 0 removed, 0 changed \(±0 bytes\)/);
      assert.deepEqual(p.pageErrors, []);
      await p.context().close();
    } finally {
      fs.rmSync(page, { force: true });
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
