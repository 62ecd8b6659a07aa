'use strict';
// Opening generated pages in Chromium and reading what the viewer shows.
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('./browser');

// One browser for a test file; call close() in after().
async function startBrowser() {
  const browser = await launchBrowser();
  return { browser, close: () => browser.close() };
}

// Opens a page file (with an optional hash, without "#") and waits until the
// first listing is shown.
async function openPage(browser, file, { hash, javaScriptEnabled = true, viewport } = {}) {
  const context = await browser.newContext({ javaScriptEnabled, viewport: viewport ?? { width: 1200, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  const url = pathToFileURL(file).href + (hash !== undefined ? `#${hash}` : '');
  await page.goto(url);
  if (javaScriptEnabled) await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
  page.pageErrors = errors;
  return page;
}

// The listing as the user reads it: one entry per body row of #files.
async function listingRows(page) {
  return page.$$eval('#files tbody tr', (rows) => rows.map((row) => ({
    name: row.cells[0].textContent,
    size: row.cells[row.cells.length - 2].textContent,
    date: row.cells[row.cells.length - 1].textContent,
    href: row.cells[0].querySelector('span.file a')?.getAttribute('href') ?? null,
  })));
}

async function breadcrumb(page) {
  return page.$$eval('#list_header a.folder_link', (links) => links.map((a) => a.textContent));
}

async function footer(page) {
  return page.textContent('#list_footer_info_label');
}

// The tree entries that are drawn, depth first: { title, tooltip, key-path depth, active }.
async function treeEntries(page) {
  return page.$$eval('#treeview span.dynatree-node', (spans) => spans
    .filter((s) => s.offsetParent !== null)
    .map((s) => {
      const link = s.querySelector('a.dynatree-title');
      let depth = 0;
      for (let li = s.parentElement; li && li.tagName === 'LI'; li = li.parentElement.parentElement) depth++;
      return { title: link.textContent, tooltip: link.title, depth, active: s.classList.contains('dynatree-active') };
    }));
}

async function treeTitle(page, title) {
  return page.locator('#treeview a.dynatree-title', { hasText: title }).filter({ hasText: new RegExp(`^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) }).first();
}

async function hash(page) {
  return page.evaluate(() => location.hash);
}

module.exports = { startBrowser, openPage, listingRows, breadcrumb, footer, treeEntries, treeTitle, hash };
