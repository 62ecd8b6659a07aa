'use strict';
// Comparing with crafted or outsized files: the work goes in slices the
// browser can breathe between, values no writer could give are refused with
// their line, a file too large is told so, and a fault of this page is told
// as this page's. The chosen files are built inside the page (some are tens
// of megabytes) and handed to its file input with the input's change event.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { usePageTestFolder, openPage } = require('./support/viewer');

const shared = usePageTestFolder('lumenfold-compare-limits-');

const ownTree = {
  name: '/s', modified: 1600000000,
  files: [{ name: 'a.txt', size: 1, modified: 1600000000 }, { name: 'b.txt', size: 2, modified: 1600000000 }],
  folders: [{ name: 'd7', modified: 1600000000 }],
};

// Builds a page text in the page (records from the kind: 'wide' for a root of
// count subfolders, 'chain' for count folders each listing the next, 'lines'
// for the given record lines), hands it to the chooser as a File of the given
// size (faked when set) and gives the status texts shown until it ends.
async function chooseBuiltFile(p, { kind, count, lines, fakedSize }) {
  return p.evaluate(async ({ kind, count, lines, fakedSize }) => {
    const records = [];
    if (kind === 'wide') {
      records.push(`D.p(["/r*0*1",0,"${Array.from({ length: count }, (_, i) => i + 1).join('*')}"])`);
      for (let i = 1; i <= count; i++) records.push(`D.p(["/r/d${i}*0*1",0,""])`);
    } else if (kind === 'chain') {
      records.push('D.p(["/r*0*1",0,"1"])');
      for (let i = 1; i < count; i++) records.push(`D.p(["/r/f${i}*0*1",0,"${i + 1 < count ? i + 1 : ''}"])`);
    } else {
      records.push(...lines);
    }
    // Records start on line 5.
    const text = '<!DOCTYPE HTML>\r\n<html><head><meta name="lumenfold-generated" content="1700000000"><title>Other</title>\r\n' +
      '<script>\r\n' + 'D.p = ' + 'D.push;\r\n' + records.join('\n') + '\n\r\ndelete ' + 'D.p;\r\n</script></head></html>';
    const file = new File([text], 'other.html', { type: 'text/html' });
    if (fakedSize) Object.defineProperty(file, 'size', { value: fakedSize });
    const statuses = [];
    const status = document.getElementById('compare_status');
    const watch = new MutationObserver(() => statuses.push(status.textContent));
    watch.observe(status, { childList: true, characterData: true, subtree: true });
    const input = document.getElementById('compare_file');
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    input.dispatchEvent(new Event('change', { bubbles: true }));
    // The change shows a status at once; it empties when the comparison is
    // shown and says why when the file is not compared.
    const ended = () => status.textContent === '' || status.textContent.startsWith('Not compared');
    while (!ended()) await new Promise((resolve) => setTimeout(resolve, 20));
    watch.disconnect();
    return { statuses, summary: document.getElementById('compare_summary').textContent, status: status.textContent };
  }, { kind, count, lines, fakedSize });
}

// The slices a phase was cut into: each ends by showing the progress.
const slices = (statuses, phase) => statuses.filter((s) => s.startsWith(phase) && /\d+%$/.test(s)).length;

test('a root of 1,000,000 subfolders compares, in slices; a crafted chain of 300,000 is refused at its first link', async () => {
  const p = await openPage(shared.browser, shared.page('own.html', ownTree));
  const wide = await chooseBuiltFile(p, { kind: 'wide', count: 1000000 });
  assert.match(wide.summary, /^999,999 added, 2 removed, 0 changed \(−3 bytes\) — before: this page/);
  assert.ok(slices(wide.statuses, 'Reading its records…') > 1, wide.statuses.join('\n'));
  assert.ok(slices(wide.statuses, 'Comparing…') > 1, wide.statuses.join('\n'));

  const chain = await chooseBuiltFile(p, { kind: 'chain', count: 300000 });
  assert.equal(chain.status, 'Not compared. The folder record on line 7 is not valid ' +
      '(a path that is not the path of the folder listing it and one more name).');
  assert.ok(slices(chain.statuses, 'Reading its records…') > 1, chain.statuses.join('\n'));
  // The refused file changed nothing: the loaded comparison stays.
  assert.match(await p.textContent('#compare_summary'), /^999,999 added/);
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

test('crafted values: sizes from the files, implausible ones refused by line, a file too large told so', async () => {
  const p = await openPage(shared.browser, shared.page('own.html', ownTree));
  const cases = [
    // [chosen file, the status or summary shown]
    [{ lines: ['D.p(["/s*0*1","a.txt*1*1600000000","b.txt*2*1600000000",1152921504606846976,"1"])', 'D.p(["/s/d7*0*1",0,""])'] },
      /^0 added, 0 removed, 0 changed \(±0 bytes\)/],
    [{ lines: [`D.p(["/s*0*1","a.txt*${'4'.repeat(400)}*1",1,""])`] },
      'Not compared. The folder record on line 5 is not valid (a file size larger than any file system holds).'],
    [{ lines: ['D.p(["/s*0*1",0,"1"])', 'D.p(["/s/d7*0*99999999999999999999",0,""])'] },
      'Not compared. The folder record on line 6 is not valid (a time outside what a file system holds).'],
    [{ lines: ['D.p(["/s*0*1",0,""])'], fakedSize: 600 * 1024 * 1024 },
      'Not compared. This file is too large to compare: 600.0 MB, where this page reads files of up to 500.0 MB.'],
  ];
  for (const [file, shown] of cases) {
    const result = await chooseBuiltFile(p, file);
    if (typeof shown === 'string') assert.equal(result.status, shown);
    else assert.match(result.summary, shown);
    await p.click('#compare_close');
  }
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});

test('this page\'s own damaged records, and its own errors, are told as its own, not as the chosen file\'s', async () => {
  const valid = { lines: ['D.p(["/s*0*1",0,""])'] };
  const damaged = (told) => `Not compared. This page's own snapshot is damaged: ${told}. Make the page again to compare it.`;
  const cases = [
    // [own page text from the usual one, a fault put into the page's script, the status shown]
    [(text) => text.replace('\ndelete D.p;', 'D.p(null)\n\ndelete D.p;'), null,
      damaged('its folder record 3 is not valid (not a list of entries, a size and a subfolder list)')],
    [(text) => text.replace('"a.txt*1*', `"a.txt*${'9'.repeat(400)}*`), null,
      damaged('its folder record 1 is not valid (a file size larger than any file system holds)')],
    // An engine error (here out of memory) in the middle of the work: its text is no reason to give.
    [null, () => { Int32Array.prototype.fill = () => { throw new RangeError('Array buffer allocation failed'); }; },
      'Not compared. The comparison stopped on a fault of this page, not of the chosen file.'],
  ];
  for (const [damage, fault, told] of cases) {
    const file = shared.page('damaged.html', ownTree);
    if (damage) {
      const text = fs.readFileSync(file, 'utf8');
      assert.notEqual(damage(text), text);
      fs.writeFileSync(file, damage(text));
    }
    const p = await openPage(shared.browser, file);
    if (fault) await p.evaluate(fault);
    const result = await chooseBuiltFile(p, valid);
    assert.equal(result.status, told);
    await p.context().close();
  }
});
