'use strict';
// The browser side of scripts/screenshot-page.sh (its header lists the
// settings, which come here as environment variables): writes the page to
// shoot, opens it in each engine, shows the view asked for and saves the PNG.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { writePage, workedExample } = require('../tests/browser/support/handmade-page');
const { snapshot } = require('../tests/browser/support/lumenfold');
const { openPage } = require('../tests/browser/support/viewer');
const { textSets } = require('../template/script/page_texts.js');
const { launchBrowser } = require('../tests/browser/support/browser');
const { selectedEngines, executableOf } = require('../tests/browser/support/engines');

const views = ['listing', 'largest', 'types', 'search', 'treemap', 'compare', 'history'];

function settings(env) {
  const root = env.ROOT ? path.resolve(env.ROOT) : '';
  const view = env.VIEW || 'listing';
  if (!views.includes(view)) throw new Error(`VIEW must be one of ${views.join(', ')}, not "${view}"`);
  if ((view === 'compare' || view === 'history') && !root) throw new Error(`VIEW=${view} needs ROOT, a real folder to copy and change`);
  if (root && !fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) throw new Error(`ROOT is no folder: ${root}`);
  const size = /^(\d+)x(\d+)$/.exec(env.SIZE || '1100x520');
  if (!size) throw new Error(`SIZE must be WIDTHxHEIGHT, not "${env.SIZE}"`);
  const [width, height] = [Number(size[1]), Number(size[2])];
  const phone = width < 700;
  return {
    root, view, width, height, phone,
    scheme: env.SCHEME || 'light',
    language: env.BROWSER_LANGUAGE || 'en-US',
    scale: env.SCALE ? Number(env.SCALE) : phone ? 3 : undefined,
    // The worked example opens its Pics branch, as it always has; a real root shows itself.
    folder: env.FOLDER ?? (root ? '' : 'Pics'),
    query: env.QUERY || 'size>10MB',
    sort: env.SORT || '',
    // The program titles a page in its user's language, here English; a
    // page shown in Chinese gets the title a Chinese user's program gives it.
    snapshotArgs: [...(env.EXCLUDE ? [`-exclude:${env.EXCLUDE}`] : []), ...(env.SPLIT ? [`-split:${env.SPLIT}`] : []),
      ...(root && (env.BROWSER_LANGUAGE || '').startsWith('zh') ? [`-title:快照 ${root}`] : [])],
    engine: env.ENGINE || '',
    out: env.OUT,
  };
}

// ---- The pages ----

// Titled as the program titles it in the page's language.
function workedExamplePage(dir, language) {
  const title = (language.startsWith('zh') ? '快照 ' : 'Snapshot of ') + 'C:\\Data';
  return writePage(path.join(dir, 'worked-example.html'), workedExample(),
    { title, linkFiles: true, linkRoot: 'C:/Data/', linkProtocol: 'file://' });
}

// The regular files below root, by path, and its own subfolders, by name.
function treeOf(root) {
  const files = [];
  const visit = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) visit(full);
      else if (entry.isFile()) files.push(full);
    }
  };
  visit(root);
  const folders = fs.readdirSync(root, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name).sort();
  return { files, folders };
}

// What happens between the two snapshots: the root's last subfolder goes
// (where it has more than one), two files go, three grow, and a file and a
// folder of two files come.
function changeTree(root) {
  const { files, folders } = treeOf(root);
  const goneFolder = folders.length > 1 ? path.join(root, folders[folders.length - 1]) : null;
  const rest = files.filter((f) => !goneFolder || !f.startsWith(goneFolder + path.sep));
  const pick = (share) => rest[Math.floor(rest.length * share)];
  const removed = [...new Set([pick(0.3), pick(0.65)])].filter(Boolean);
  const grown = [...new Set([pick(0.1), pick(0.45), pick(0.8)])].filter((f) => f && !removed.includes(f));
  if (goneFolder) fs.rmSync(goneFolder, { recursive: true });
  for (const file of removed) fs.rmSync(file);
  for (const file of grown) fs.appendFileSync(file, '\n# changed for the comparison\n'.repeat(40));
  fs.writeFileSync(path.join(root, 'notes.txt'), 'What changed since the last snapshot.\n'.repeat(100));
  fs.mkdirSync(path.join(root, 'added'));
  fs.writeFileSync(path.join(root, 'added', 'readme.txt'), 'A folder that is new.\n'.repeat(50));
  fs.writeFileSync(path.join(root, 'added', 'data.bin'), Buffer.alloc(256 * 1024, 7));
}

// The copy's place in a page as the folder it was copied from, so that the
// pictures show that folder; only a plain path is written back into the
// records and the script strings unescaped.
function showAs(page, copy, root) {
  if (!/^[\w/.+ -]+$/.test(root)) return;
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').split(copy).join(root));
}

// A copy of root snapshotted, changed and snapshotted again: the older and
// the newer page.
function comparisonPages(dir, root, args, shown = true) {
  const copy = path.join(dir, 'copy', path.basename(root));
  fs.mkdirSync(path.dirname(copy));
  execFileSync('cp', ['-R', '--preserve=mode,timestamps', root, copy]);
  const older = snapshot(copy, path.join(dir, 'earlier.html'), args);
  const wait = Date.now() + 1100;
  while (Date.now() < wait) { /* the generation stamp counts whole seconds */ }
  changeTree(copy);
  const newer = snapshot(copy, path.join(dir, 'later.html'), args);
  if (shown) for (const page of [older, newer]) showAs(page, copy, root);
  return { older, newer, copy };
}

// The same copy a third time, after the new folder grew again: the two
// earlier pages and the newest.
function historyPages(dir, root, args) {
  const { older, newer: middle, copy } = comparisonPages(dir, root, args, false);
  const wait = Date.now() + 1100;
  while (Date.now() < wait) { /* the generation stamp counts whole seconds */ }
  fs.appendFileSync(path.join(copy, 'added', 'data.bin'), Buffer.alloc(512 * 1024, 9));
  fs.appendFileSync(path.join(copy, 'notes.txt'), 'And what changed since then.\n'.repeat(400));
  const newer = snapshot(copy, path.join(dir, 'newest.html'), args);
  for (const page of [older, middle, newer]) showAs(page, copy, root);
  return { older: [older, middle], newer };
}

function pages(dir, s) {
  if (s.view === 'compare') return comparisonPages(dir, s.root, s.snapshotArgs);
  if (s.view === 'history') return historyPages(dir, s.root, s.snapshotArgs);
  return { newer: s.root ? snapshot(s.root, path.join(dir, 'snapshot.html'), s.snapshotArgs) : workedExamplePage(dir, s.language) };
}

// ---- The views ----

const frame = (p) => p.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

// Goes down to the folder (a path below the root) through the listing's folder links.
async function openFolder(p, folder) {
  for (const name of folder.split('/').filter(Boolean)) {
    await p.click(`#list_files a.folder_link >> text="${name}"`);
    await p.waitForFunction((n) => document.getElementById('list_header').textContent.endsWith(n), name);
  }
}

const showView = {
  listing: async () => {},
  largest: async (p) => {
    await p.click('#view_largest');
    await p.waitForSelector('#list_header .space_view_title');
  },
  types: async (p) => {
    await p.click('#view_types');
    await p.waitForSelector('#list_header .space_view_title');
  },
  search: async (p, s) => {
    await p.fill('#search_text', s.query);
    await p.press('#search_text', 'Enter');
    await p.waitForFunction(() => document.getElementById('list_header').textContent.startsWith('Search Results'));
  },
  treemap: async (p) => {
    await p.click('#view_treemap');
    await p.waitForSelector('#treemap svg rect[data-kind]');
    // The largest file of the folder itself selected, so that the line below tells it.
    const file = '#treemap rect[data-kind="file"][data-depth="0"]';
    if (await p.locator(file).count() > 0) await p.click(file);
    await p.evaluate(() => document.activeElement?.blur());  // no focus ring in the picture
  },
  compare: async (p, s, made) => {
    await p.setInputFiles('#compare_file', made.older);
    await p.waitForFunction(() => document.getElementById('compare_summary').textContent !== '' ||
      document.getElementById('compare_bar').classList.contains('compare_error'));
    if (await p.evaluate(() => document.getElementById('compare_bar').classList.contains('compare_error'))) {
      throw new Error(`the comparison failed: ${await p.textContent('#compare_bar')}`);
    }
  },
  history: async (p, s, made) => {
    await p.setInputFiles('#compare_file', made.older);
    await p.waitForFunction(() => /History of/.test(document.getElementById('compare_summary').textContent), null, { timeout: 60000 });
    await p.waitForSelector('#compare_history_holder svg');
    // The whole listing, every folder with its history.
    await p.click('#compare_changes_only');
  },
};

// Sorts the table by the column of that heading (as the page shows it, or
// its English name in a page of another language), as one click on it does.
async function sortBy(p, heading) {
  const language = (await p.evaluate(() => document.documentElement.lang)).startsWith('zh') ? 'zh' : 'en';
  const key = Object.keys(textSets.en.headings).find((k) => textSets.en.headings[k].toLowerCase() === heading.toLowerCase());
  const shown = key ? textSets[language].headings[key] : heading;
  const column = await p.$$eval('#files thead th', (ths, h) => ths.findIndex((th) => th.textContent.trim().toLowerCase() === h), shown.toLowerCase());
  if (column < 0) throw new Error(`no column "${heading}" to sort by`);
  await p.click(`#files thead th:nth-child(${column + 1})`);
  await p.evaluate(() => document.activeElement?.blur());  // no focus ring in the picture
}

async function shoot(engine, s, made, out) {
  const browser = await launchBrowser({ engine });
  try {
    const device = s.phone ? { touch: true, mobile: true } : {};
    const p = await openPage(browser, made.newer, { viewport: { width: s.width, height: s.height },
      colorScheme: s.scheme, language: s.language, scale: s.scale, ...device });
    await openFolder(p, s.folder);
    await showView[s.view](p, s, made);
    if (s.sort) await sortBy(p, s.sort);
    await p.waitForFunction(() => document.getAnimations().length === 0);
    await p.mouse.move(0, 0);
    await frame(p);
    if (p.pageErrors.length) throw new Error(`the page failed: ${p.pageErrors.join('; ')}`);
    await p.screenshot({ path: out });
    console.log(out);
  } finally {
    await browser.close();
  }
}

(async () => {
  const s = settings(process.env);
  if (s.engine) executableOf(s.engine);  // refuses unknown names
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-screenshot-'));
  try {
    const made = pages(dir, s);
    if (s.engine) {
      await shoot(s.engine, s, made, s.out);
    } else {
      for (const engine of selectedEngines()) await shoot(engine, s, made, s.out.replace(/(\.png)?$/i, `-${engine}.png`));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e.message ?? e); process.exit(1); });
