'use strict';
// What the tests of views of 100,000 rows share: the snapshot (one folder of
// 100,000 files, one small folder), the order a sort must give, walks
// through the list that only the drawn rows allow, and the view's export.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { textSets } = require('../../../template/script/page_texts.js');
const fileCount = 100000;
// A tall window: each step of a walk through the rows shows more of them.
const viewport = { width: 1200, height: 3000 };

// Names in mixed case (the Name sort ignores case), sizes and times with
// many equal values (equal rows keep their order; a second key decides).
function bigFile(i) {
  const stem = String((i * 7919) % fileCount).padStart(6, '0');
  return { name: `${i % 3 === 0 ? 'F' : 'f'}${stem}.dat`, size: (i * 31) % 977, modified: 1600000000 + ((i * 17) % 501) * 60 };
}

const files = Array.from({ length: fileCount }, (_, i) => bigFile(i));
const tree = {
  name: 'C:/Data', modified: 1600000000,
  files: [{ name: 'other.txt', size: 1, modified: 1600000000 }],
  folders: [
    { name: 'Big', modified: 1600000000, files },
    { name: 'Small', modified: 1600000000, files: [{ name: 'f_small.txt', size: 5, modified: 1600000000 }] },
  ],
};

// Indexes 0..n-1 sorted by keys ([{ key(i), descending }]), equal rows in build order.
function sortedOrder(n, keys) {
  const order = Array.from({ length: n }, (_, i) => i);
  const values = keys.map((k) => order.map(k.key));
  order.sort((a, b) => {
    for (let k = 0; k < keys.length; k++) {
      const x = values[k][a];
      const y = values[k][b];
      const c = x < y ? -1 : x > y ? 1 : 0;
      if (c !== 0) return keys[k].descending ? -c : c;
    }
    return a - b;
  });
  return order;
}

// Scrolls the list from its top to its end one view at a time. At each step
// the drawn rows must cover the view and stand where a full table would put
// them: row k at k row heights below the first row's place, which gives each
// row seen its place k. Returns the first cell of the row seen at each place
// (a place seen twice must show the same row) and what went wrong.
async function walkRows(page) {
  return page.evaluate(async () => {
    const area = document.getElementById('list_files');
    const body = document.querySelector('#files tbody');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const problems = [];
    const seen = [];
    area.scrollTop = 0;
    await frame();
    const firstTop = body.rows[0].getBoundingClientRect().top;
    const pitch = (body.lastElementChild.getBoundingClientRect().bottom - firstTop) / body.rows.length;
    for (let step = 0; problems.length < 5; step++) {
      const view = area.getBoundingClientRect();
      const head = document.querySelector('#files thead tr').getBoundingClientRect();
      const viewTop = Math.max(view.top, head.bottom);
      const atEnd = area.scrollTop + area.clientHeight >= area.scrollHeight - 1;
      const rows = Array.from(body.rows);
      const place = (row) => (row.getBoundingClientRect().top - (firstTop - area.scrollTop)) / pitch;
      if (rows[0].getBoundingClientRect().top > viewTop + 1 && place(rows[0]) > 0.5) problems.push(`gap above the rows at step ${step}`);
      if (rows[rows.length - 1].getBoundingClientRect().bottom < view.bottom - 1 && !atEnd) problems.push(`gap below the rows at step ${step}`);
      rows.forEach((row, j) => {
        const k = place(row);
        if (Math.abs(k - Math.round(k)) * pitch > 1 || Math.round(k) !== Math.round(place(rows[0])) + j) {
          problems.push(`row ${j} drawn at ${k} at step ${step}`);
        }
        const box = row.getBoundingClientRect();
        if (box.bottom <= viewTop || box.top >= view.bottom) return;
        const name = row.cells[0].textContent;
        const at = Math.round(k);
        if (seen[at] !== undefined && seen[at] !== name) problems.push(`place ${at} showed ${seen[at]}, now ${name}`);
        seen[at] = name;
      });
      if (atEnd) break;
      const before = area.scrollTop;
      area.scrollTop += Math.floor(view.bottom - viewTop - 2 * pitch);
      if (area.scrollTop === before) break;
      // The list draws on its scroll event; sent at once, the walk need not
      // wait for a painted frame at every step (which makes it slow in some
      // engines). Every 25th step waits for the browser's own event and paint.
      if (step % 25 === 24) await frame();
      else area.dispatchEvent(new Event('scroll'));
    }
    const missing = [];
    for (let i = 0; i < seen.length && missing.length < 5; i++) if (seen[i] === undefined) missing.push(i);
    if (missing.length) problems.push(`places never seen: ${missing.join(', ')}`);
    return { seen, problems };
  });
}

// The first and last rows of the view (first cells), read by scrolling to both ends.
async function ends(page) {
  return page.evaluate(async () => {
    const area = document.getElementById('list_files');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const name = (row) => row.cells[0].textContent;
    area.scrollTop = 0;
    await frame();
    const first = name(document.querySelector('#files tbody tr'));
    area.scrollTop = area.scrollHeight;
    await frame();
    const rows = document.querySelectorAll('#files tbody tr');
    const last = name(rows[rows.length - 1]);
    area.scrollTop = 0;
    await frame();
    return [first, last];
  });
}

async function clickHeading(page, column, shift) {
  const before = await page.$eval(`#files thead th:nth-child(${column + 1})`, (th) => th.className);
  await page.locator('#files thead th').nth(column).click(shift ? { modifiers: ['Shift'] } : {});
  await page.waitForFunction(([c, was]) => {
    const th = document.querySelector(`#files thead th:nth-child(${c + 1})`);
    return th.className !== was && !document.getElementById('list_files').classList.contains('busy');
  }, [column, before]);
}

const nameKey = (name) => name.toLowerCase();

// Opens the export of the view as it is set (plain text of its files) and
// checks it: the box shows the beginning of the text and says how much more
// there is, and Save writes the whole of it, the names given in their order.
async function checkWholeExport(page, names) {
  await page.click('#list_footer_open_export');
  await page.waitForFunction(() => document.getElementById('export_text').value !== '');
  const shown = await page.inputValue('#export_text');
  const wholeText = names.map((name) => `${name}\n`).join('');
  assert.equal(shown.split('\n').length - 1, 1000);
  assert.ok(wholeText.startsWith(shown), 'the box shows the beginning of the text');
  assert.equal(await page.textContent('#export_more'), textSets.en.exportBox.partShown(1000, names.length));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export_save')]);
  assert.equal(fs.readFileSync(await download.path(), 'utf8'), wholeText);
}

module.exports = { fileCount, viewport, files, tree, sortedOrder, walkRows, ends, clickHeading, nameKey, checkWholeExport };
