#!/usr/bin/env node
'use strict';
// Deep-tree benchmark of the viewer: pages of a chain of folders 400 / 1,200 /
// 2,100 levels deep (each level also holding one empty folder beside the next
// one), written with the built template and opened in each browser engine in
// turn (--engine=NAME,... picks some). For each depth it prints, the engines
// side by side, the time from navigation to the deepest folder shown, opened
// by its address, and as the reference the time to the root folder of the
// same page opened without an address (the ratio is what the deep path costs:
// opening the tree down to it, the breadcrumb, the listing).
//
//   LUMENFOLD_BUILD_DIR=build node bench/page_deep_tree.js [--engine=NAME,...] [LEVELS ...]
//   (default 400 1200 2100; the template must be built)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { benchEngines, inEachEngine, Figures, SideBySide } = require('./page_browser');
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
// by the address (or the root) is drawn, and the tree rows then present; a
// failure where the page gave up (its tab crashed). The page itself looks every frame.
async function timeToFolder(browser, file, hash, wantedCrumbs) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  try {
    await page.goto(pathToFileURL(file).href + (hash ? `#${encodeURI(hash)}` : ''), { timeout: 120000 });
    const shown = await page.evaluate(async (crumbs) => {
      const drawn = () => document.getElementById('list_footer_info_label')?.textContent &&
        document.querySelectorAll('#list_header a.folder_link').length === crumbs;
      while (!drawn()) {
        if (performance.now() > 120000) throw new Error(`the folder of ${crumbs} crumbs was never drawn`);
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      return performance.now();
    }, wantedCrumbs);
    const rows = await page.evaluate(() => document.querySelectorAll('#treeview li[role="treeitem"]').length);
    return { shown, rows };
  } catch (e) {
    if (/never drawn/.test(e.message)) throw e;
    return { failure: e.message.split('\n')[0] };
  } finally {
    await context.close();
  }
}

function figures({ root, deep }) {
  const failed = deep.failure ?? root.failure;
  if (failed) return new Figures().add('the page gave up', failed);
  return new Figures()
    .add('deepest folder shown, opened by its address', `${deep.shown.toFixed(0)} ms`)
    .add('  tree rows then', deep.rows)
    .add('root shown (reference)', `${root.shown.toFixed(0)} ms`)
    .add('  ratio', (deep.shown / root.shown).toFixed(2));
}

async function main() {
  const { engines, rest } = benchEngines(process.argv.slice(2));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-deep-tree-'));
  try {
    for (const levels of rest.length ? rest.map(Number) : [400, 1200, 2100]) {
      const file = writePage(path.join(dir, `chain-${levels}.html`), chainTree(levels));
      const deepest = '/bench/chain/' + Array.from({ length: levels }, (_, i) => `level ${i + 1}`).join('/');
      const results = await inEachEngine(engines, async (browser) => ({
        root: await timeToFolder(browser, file, '', 1),
        deep: await timeToFolder(browser, file, deepest, levels + 1),
      }));
      new SideBySide(results).figures(figures).print(`${levels} levels (${2 * levels + 1} folders)`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
