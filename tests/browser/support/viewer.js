'use strict';
// Opening generated pages in the browser engine of the run and reading what
// the viewer shows.
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { pathToFileURL } = require('node:url');
const { launchBrowser } = require('./browser');
const { tempDir, makeTree, snapshot } = require('./lumenfold');
const { writePage } = require('./handmade-page');

// One browser for a test file; call close() in after().
async function startBrowser() {
  const browser = await launchBrowser();
  return { browser, close: () => browser.close() };
}

// The usual frame of a page test file: one browser and one temporary folder,
// made before the tests and removed after them. Returns an object whose
// browser is set once the tests run; page(name, tree, options), which writes
// a hand-made page into the folder; and snapshotOnce(name, entries, args),
// which returns a function giving { root, page }: the real tree of the
// entries (as makeTree takes them) in the folder's name and lumenfold's page
// of it, name.html, made at the first call, so only tests that use it wait.
function usePageTestFolder(prefix) {
  const state = {
    browser: null,
    dir: null,
    page: (name, tree, options) => writePage(path.join(state.dir, name), tree, options),
    snapshotOnce: (name, entries, args = []) => {
      let made = null;
      return () => {
        if (made) return made;
        const root = path.join(state.dir, name);
        makeTree(root, entries);
        made = { root, page: snapshot(root, path.join(state.dir, `${name}.html`), args) };
        return made;
      };
    },
  };
  let close;
  state.dir = tempDir(prefix);
  test.before(async () => {
    ({ browser: state.browser, close } = await startBrowser());
  });
  test.after(async () => {
    await close();
    fs.rmSync(state.dir, { recursive: true, force: true });
  });
  return state;
}

// Opens a page file (with an optional hash, without "#") and waits until the
// first listing is shown. A phone is viewport with touch (taps), scale (device
// pixels per CSS pixel) and mobile (the page's viewport setting applies); where
// an engine lacks one, engine-exceptions.js says so; colorScheme is what the page is told the user prefers,
// language the browser's language (en-US unless given).
async function openPage(browser, file, { hash, javaScriptEnabled = true, viewport, touch, scale, mobile, colorScheme, language } = {}) {
  const device = {};
  if (touch) device.hasTouch = true;
  if (scale) device.deviceScaleFactor = scale;
  if (mobile) device.isMobile = true;
  if (colorScheme) device.colorScheme = colorScheme;
  if (language) device.language = language;
  const context = await browser.newContext({ javaScriptEnabled, viewport: viewport ?? { width: 1200, height: 800 }, ...device });
  const page = await context.newPage();
  const errors = [];
  const requests = [];
  page.on('pageerror', (e) => errors.push(e));
  page.on('request', (r) => requests.push(r.url()));
  const url = pathToFileURL(file).href + (hash !== undefined ? `#${hash}` : '');
  await page.goto(url);
  if (javaScriptEnabled) await page.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
  page.pageErrors = errors;
  page.requests = requests;  // every URL the page asked for, itself included
  return page;
}

// The listing as the user reads it: one entry per body row of #files.
async function listingRows(page) {
  return page.$$eval('#files tbody tr', (rows) => rows.map((row) => ({
    name: row.cells[0].textContent,
    size: row.querySelector('td.size').textContent,
    date: row.querySelector('td.date').textContent,
    href: row.cells[0].querySelector('span.file a')?.getAttribute('href') ?? null,
  })));
}

async function breadcrumb(page) {
  return page.$$eval('#list_header a.folder_link', (links) => links.map((a) => a.textContent));
}

async function footer(page) {
  return page.textContent('#list_footer_info_label');
}

// The tree entries that are drawn, top to bottom: { title, tooltip, depth (1 for a root), active }.
async function treeEntries(page) {
  return page.$$eval('#treeview li[role="treeitem"]', (rows) => rows
    .filter((row) => row.offsetParent !== null)
    .map((row) => {
      const span = row.querySelector('span.dynatree-node');
      const link = span.querySelector('a.dynatree-title');
      return { title: link.textContent, tooltip: link.title, depth: Number(row.getAttribute('aria-level')),
        active: span.classList.contains('dynatree-active') };
    }));
}

async function hash(page) {
  return page.evaluate(() => location.hash);
}

// Hands files to a file input of the page (by id) as a reader choosing
// them, or a folder of them, does; files: [{ name, text }].
async function chooseFiles(p, files, input = 'compare_file') {
  await p.evaluate(({ input, files }) => {
    const chosen = new DataTransfer();
    for (const f of files) chosen.items.add(new File([f.text], f.name, { type: 'text/html' }));
    const element = document.getElementById(input);
    element.files = chosen.files;
    element.dispatchEvent(new Event('change', { bubbles: true }));
  }, { input, files });
}

module.exports = { startBrowser, usePageTestFolder, openPage, listingRows, breadcrumb, footer, treeEntries, hash, chooseFiles };
