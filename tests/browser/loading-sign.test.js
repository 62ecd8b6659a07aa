'use strict';
// The page while it loads: the sign that tells how many folders have been
// read, on a page served over HTTP that arrives in two parts; a big
// snapshot's records in several scripts; and the message that stands in for
// a start-up that failed (an engine out of memory is simulated: the folder
// array's append throws as it would, or stops taking folders).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { openPage, usePageTestFolder } = require('./support/viewer');
const { makeTree, runLumenfold } = require('./support/lumenfold');
const { pageTexts } = require('../../template/script/page_texts.js');
const { startUpFailure } = require('../../template/script/loading_sign.js');

const state = usePageTestFolder('lumenfold-loading-');

// 41 folders of 4,000 files with long names: more than one script of
// records (a quarter of a megabyte each).
const bigEnough = [];
for (let d = 0; d < 40; d++) {
  for (let f = 0; f < 100; f++) {
    bigEnough.push(`folder with a fairly long name ${d}/a file whose name is long enough to fill the records ${f}.txt`);
  }
}
const snapshotOnce = state.snapshotOnce('tree', bigEnough);

const separator = '</script><script>\n';

test('a big snapshot\'s records span several scripts and open as one', async () => {
  const { page: file } = snapshotOnce();
  const text = fs.readFileSync(file, 'utf8');
  const start = text.indexOf('D.p = D.push;');
  const end = text.indexOf('delete D.p;');
  // The records stand in place of a line of the template, whose end follows them.
  const lines = text.slice(start, end).split('\n').slice(1, -2);
  assert.equal(text.slice(start, end).split('\n').slice(-2).join('\n'), '\r\n');
  // Between the markers only record lines and separators, never two separators in a row.
  assert.ok(lines.filter((line) => `${line}\n` === separator).length >= 1);
  assert.ok(lines.every((line, i) => line.startsWith('D.p([') ||
      (`${line}\n` === separator && lines[i - 1].startsWith('D.p([') && lines[i + 1].startsWith('D.p('))));
  const page = await openPage(state.browser, file);
  // Every folder, from every script, in the one folder array.
  const shown = await page.evaluate(() => ({
    folders: dirs.slice(1).map((record) => record[0].split('*')[0].replace(/^.*\//, '')).sort(),
    files: dirs.reduce((n, record) => n + record.length - 3, 0),
    sign: document.getElementById('loading'), failure: document.getElementById('start_failure'),
  }));
  const folders = Array.from({ length: 40 }, (_, d) => `folder with a fairly long name ${d}`).sort();
  assert.deepEqual(shown, { folders, files: 4000, sign: null, failure: null });
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

// The top page of a set holds the folders down to the split points, while
// its header counts the whole tree's: the sign counts what the page holds,
// and the page does not take the missing folders for a failed start-up.
test('the top page of a set of pages counts its own records, not the whole tree\'s', async () => {
  // Two top-level folders of three subfolders of 30 files each: both get pages of their own.
  const root = path.join(state.dir, 'set-tree');
  makeTree(root, ['a', 'b'].flatMap((top) => [1, 2, 3].flatMap((sub) =>
    Array.from({ length: 30 }, (_, f) => `${top}/${sub}/file ${f}.txt`))));
  const out = path.join(state.dir, 'set');
  fs.mkdirSync(out);
  const run = runLumenfold([`-path:${root}`, `-outfile:${path.join(out, 'top.html')}`, '-silent', '-split:100']);
  assert.equal(run.status, 0, run.stderr);
  const page = await openPage(state.browser, path.join(out, 'top.html'));
  const shown = await page.evaluate(() => ({ failure: document.getElementById('start_failure'), folders: dirs.length }));
  const text = fs.readFileSync(path.join(out, 'top.html'), 'utf8');
  const counted = Number(/<progress class="loading_bar" max="(\d+)"/.exec(text)[1]);
  assert.equal(shown.failure, null);
  assert.equal(shown.folders, 3);  // the root and the two split points, of the tree's nine
  assert.equal(counted, shown.folders);
  await page.context().close();
});

// Serves the page in two parts: everything up to the end of the first script
// of records, then the rest once the page has shown a count of folders read
// other than none (it asks for /shown then), or after ten seconds. A script
// put first in the head notes each text the sign shows at a frame.
function servedInTwoParts(file) {
  const watcher = '<script>window.signsSeen = [];(function look() {' +
    'const line = document.querySelector("#loading .loading_progress");' +
    'const text = line ? line.textContent : "";' +
    'if (text !== "" && window.signsSeen[window.signsSeen.length - 1] !== text) window.signsSeen.push(text);' +
    'if (typeof dirs !== "undefined" && dirs.length > 0 && !window.told && text !== "" && !text.startsWith("0")) {' +
    '  window.told = true; fetch("/shown").catch(() => {}); }' +
    'if (document.getElementById("loading") || document.readyState === "loading") requestAnimationFrame(look);' +
    '})();</script>';
  const text = fs.readFileSync(file, 'utf8').replace('<head>', `<head>${watcher}`);
  const cut = text.indexOf(separator) + separator.length;
  let release = null;
  const server = http.createServer((request, response) => {
    if (request.url === '/shown') {
      response.writeHead(204);
      response.end();
      if (release) release();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.write(text.slice(0, cut));
    const timer = setTimeout(() => release(), 10000);
    release = () => {
      release = null;
      clearTimeout(timer);
      response.end(text.slice(cut));
    };
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}/page.html`,
      close: () => new Promise((done) => server.close(done)) }));
  });
}

test('a served page shows the folders read while the rest is still arriving', async () => {
  const { page: file } = snapshotOnce();
  const served = await servedInTwoParts(file);
  const context = await state.browser.newContext({ viewport: { width: 1200, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(served.url);
    await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
    const seen = await page.evaluate(() => window.signsSeen);
    // Shown while the rest had not arrived: some folders read, not all.
    const partly = Array.from({ length: 40 }, (_, read) => pageTexts.loading.progress(read + 1, 41));
    assert.ok(seen.some((text) => partly.includes(text)), seen.join(' | '));
    // The sign is gone with the first listing.
    assert.deepEqual(await page.evaluate(() => [dirs.length, document.getElementById('loading')]), [41, null]);
  } finally {
    await context.close();
    await served.close();
  }
});

// What each simulation puts in place of the folder array's append, for
// every array the page's records script gives it to.
const failures = {
  'out of memory in the records': `function (record) {
    if (this.length >= 3) throw new RangeError('Out of memory');
    return Array.prototype.push.call(this, record);
  }`,
  'records left unread without an error': `function (record) {
    return this.length >= 3 ? this.length : Array.prototype.push.call(this, record);
  }`,
};

function appendReplacedBy(source) {
  return `Object.defineProperty(Array.prototype, 'p', { configurable: true, set(push) {
    Object.defineProperty(this, 'p', { configurable: true, writable: true, value: ${source} });
  } });`;
}

test('a start-up that fails says why instead of leaving the page blank', async () => {
  const { page: file } = snapshotOnce();
  const cases = [
    [appendReplacedBy(failures['out of memory in the records']), pageTexts.loading.tooLarge],
    [appendReplacedBy(failures['records left unread without an error']), pageTexts.loading.tooLarge],
    // WebKit tells a page opened from disk no error's text.
    ["document.addEventListener('DOMContentLoaded', () => { throw new TypeError('the start-up broke'); });",
      [pageTexts.loading.startFailed('the start-up broke'), pageTexts.loading.startFailed('')]],
  ];
  for (const [initScript, message] of cases) {
    const context = await state.browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(initScript);
    await page.goto(pathToFileURL(file).href);
    await page.waitForFunction(() => document.getElementById('start_failure') !== null);
    const shown = await page.evaluate(() => {
      const box = document.getElementById('start_failure');
      const visible = (id) => { const el = document.getElementById(id); return el !== null && el.offsetParent !== null; };
      return { text: box.textContent, role: box.getAttribute('role'), box: visible('start_failure'),
        content: visible('content'), loading: visible('loading') };
    });
    const messages = [message].flat();
    assert.ok(messages.includes(shown.text), `${initScript}: ${shown.text}`);
    assert.deepEqual({ ...shown, text: messages[0] }, { text: messages[0], role: 'alert', box: true, content: false, loading: false },
        initScript);
    await context.close();
  }
});

test('what a start-up shows: nothing when it went well, the size message when room ran out', () => {
  const { tooLarge, startFailed } = pageTexts.loading;
  const named = (name, message) => Object.assign(new Error(message), { name });
  const cases = [
    // [error, folders read, folders in the page, message]
    [null, 41, 41, null],
    [null, 41, NaN, null],  // a page without the count
    [null, 3, 41, tooLarge],
    [named('RangeError', 'Invalid array length'), 41, 41, tooLarge],
    [named('RangeError', 'Invalid string length'), 41, 41, tooLarge],
    [named('InternalError', 'allocation size overflow'), 41, 41, tooLarge],
    [{ message: 'uncaught exception: out of memory' }, 41, 41, tooLarge],
    [named('RangeError', 'Array buffer allocation failed'), 41, 41, tooLarge],
    [named('TypeError', 'x is undefined'), 41, 41, startFailed('x is undefined')],
    [{ message: '' }, 41, 41, startFailed('')],
    ['thrown text', 41, 41, startFailed('thrown text')],
    [named('SyntaxError', 'Unexpected token'), 3, 41, startFailed('Unexpected token')],
  ];
  for (const [error, read, total, message] of cases) {
    assert.equal(startUpFailure(error, read, total), message, `${error && error.message} ${read}/${total}`);
  }
});
