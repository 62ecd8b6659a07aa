#!/usr/bin/env node
'use strict';
// How large a snapshot each browser engine opens: synthetic pages of the
// given counts of files (one folder per ten files, as page_load.js writes
// them, without its big folder), each opened in a fresh tab of each engine
// in turn (--engine=NAME,... picks some). Prints per size and engine what
// became of it: the first listing with its time and the tab's memory (as
// the system sees it: resident and peak), the page's own message that the
// snapshot is too large (a start-up that failed), a tab that died, or no
// listing within the time limit (--limit=SECONDS, default 180).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_ceiling.js [--engine=NAME,...] [--limit=SECONDS] FILES...
//   (say 10000000 20000000 40000000; a page takes some 50 bytes a file, written
//   in the system's temporary folder one size at a time and removed afterwards)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { benchEngines, inEachEngine, SideBySide, tabMemoryMB } = require('./page_browser');
const { writeSyntheticPage } = require('./synthetic_pages');

function options(args) {
  let limit = 180;
  const sizes = [];
  for (const arg of args) {
    const m = /^--limit=(\d+)$/.exec(arg);
    if (m) limit = Number(m[1]);
    else sizes.push(Number(arg));
  }
  return { limit, sizes };
}

// Opens file and waits for the first listing or the page's failure message.
async function tryToOpen(browser, file, limitMs) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const started = Date.now();
  try {
    const page = await context.newPage();
    // WebKit's WebDriver answers a navigation only once the page has loaded,
    // whatever the timeout: the limit is kept here.
    let timer;
    const late = new Promise((resolve, reject) => { timer = setTimeout(() => reject(new Error('late')), limitMs); });
    await Promise.race([page.goto(pathToFileURL(file).href, { timeout: limitMs }), late]).finally(() => clearTimeout(timer));
    const outcome = await page.waitForFunction(() => {
      const failure = document.getElementById('start_failure');
      if (failure) return { failed: failure.textContent };
      const footer = document.getElementById('list_footer_info_label');
      return footer && footer.textContent !== '' ? { shown: performance.now() } : null;
    }, null, { timeout: Math.max(1000, limitMs - (Date.now() - started)) });
    const memory = tabMemoryMB();
    const folders = await page.evaluate(() => dirs.length);
    return { ...outcome, folders, memory };
  } catch (e) {
    const memory = tabMemoryMB();
    const late = Date.now() - started >= limitMs;
    return { error: late ? `no listing within ${Math.round(limitMs / 1000)} s` : `the tab died or hung (${String(e.message).split('\n')[0]})`, memory };
  } finally {
    await context.close().catch(() => {});
  }
}

function describe(r) {
  const memory = r.memory ? ` (tab ${r.memory.resident.toFixed(0)} MB, peak ${r.memory.peak.toFixed(0)} MB)` : '';
  if (r.shown !== undefined) return `listing in ${(r.shown / 1000).toFixed(1)} s${memory}`;
  if (r.failed !== undefined) return `message: "${r.failed}"${memory}`;
  return r.error + memory;
}

async function main() {
  const { engines, rest } = benchEngines(process.argv.slice(2));
  const { limit, sizes } = options(rest);
  for (const files of sizes) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-page-ceiling-'));
    try {
      const file = path.join(dir, `viewer-${files}.html`);
      writeSyntheticPage(file, { files });
      const bytes = fs.statSync(file).size;
      const results = await inEachEngine(engines, (browser) => tryToOpen(browser, file, limit * 1000));
      new SideBySide(results).row('what the reader sees', describe)
        .print(`${files} files, page ${(bytes / 1048576).toFixed(0)} MB`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
