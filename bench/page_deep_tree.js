#!/usr/bin/env node
'use strict';
// Deep-tree benchmark of the viewer: pages of a chain of folders 400 / 1,200 /
// 2,100 levels deep (each level also holding one empty folder beside the next
// one), written with the built template and opened in headless Chromium. For
// each depth it prints the time from navigation to the deepest folder shown,
// opened by its address, and as the reference the time to the root folder of
// the same page opened without an address (the ratio is what the deep path
// costs: opening the tree down to it, the breadcrumb, the listing).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_deep_tree.js [LEVELS ...]
//   (default 400 1200 2100; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('../tests/browser/support/browser');
const { writePage } = require('../tests/browser/support/handmade-page');

function chainTree(levels) {
  const root = { name: '/bench/chain', modified: 1600000000, folders: [] };
  let at = root;
  for (let i = 1; i <= levels; i++) {
    const next = { name: `level ${i}`, modified: 1600000000, folders: [] };
    at.folders.push(next, { name: `beside ${i}`, modified: 1600000000 });
    at = next;
  }
  at.files = [{ name: 'bottom.txt', size: 1, modified: 1600000000 }];
  return root;
}

// Milliseconds from navigation start until the listing of the folder named
// by the address (or the root) is drawn, and the tree rows then present.
async function timeToFolder(browser, file, hash, wantedCrumbs) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  let crashed = false;
  page.on('crash', () => { crashed = true; });
  await page.goto(pathToFileURL(file).href + (hash ? `#${encodeURI(hash)}` : ''), { timeout: 120000 });
  const shown = await page.waitForFunction((crumbs) => {
    const label = document.getElementById('list_footer_info_label');
    if (!label || label.textContent === '') return false;
    if (document.querySelectorAll('#list_header a.folder_link').length !== crumbs) return false;
    return performance.now();
  }, wantedCrumbs, { polling: 'raf', timeout: 120000 }).then((h) => h.jsonValue()).catch((e) => {
    if (crashed) return NaN;
    throw e;
  });
  const rows = crashed ? 0 : await page.evaluate(() => document.querySelectorAll('#treeview li[role="treeitem"]').length);
  await context.close();
  return { shown, rows };
}

async function main() {
  const args = process.argv.slice(2).map(Number);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-deep-tree-'));
  const browser = await launchBrowser();
  try {
    for (const levels of args.length ? args : [400, 1200, 2100]) {
      const file = writePage(path.join(dir, `chain-${levels}.html`), chainTree(levels));
      const deepest = '/bench/chain/' + Array.from({ length: levels }, (_, i) => `level ${i + 1}`).join('/');
      const root = await timeToFolder(browser, file, '', 1);
      const deep = await timeToFolder(browser, file, deepest, levels + 1);
      console.log(`${levels} levels (${2 * levels + 1} folders)`);
      console.log(`  deepest folder by address ${deep.shown.toFixed(0)} ms, ${deep.rows} tree rows` +
        `  (root ${root.shown.toFixed(0)} ms, ratio ${(deep.shown / root.shown).toFixed(2)})`);
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
