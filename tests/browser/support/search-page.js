'use strict';
// Pages for the search and export tests: opened with the page's timers on a
// clock that the test moves on, so the search's delays are exact and no
// test waits for real time to pass.
const { pathToFileURL } = require('node:url');

async function openClockedPage(browser, file, { hash, userAgent } = {}) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 }, acceptDownloads: true, ...(userAgent ? { userAgent } : {}) });
  const page = await context.newPage();
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(e));
  await page.clock.install({ time: new Date('2024-01-01T00:00:00Z') });
  await page.clock.pauseAt(new Date('2024-01-01T01:00:00Z'));
  await page.goto(pathToFileURL(file).href + (hash !== undefined ? `#${hash}` : ''));
  await page.clock.runFor(10);
  return page;
}

// Puts text into the search box as typing does (an input event), presses
// Enter if asked, then lets every pending timer run.
async function search(page, text, { enter = true, runFor = 2000 } = {}) {
  await page.fill('#search_text', text);
  if (enter) await page.press('#search_text', 'Enter');
  await page.clock.runFor(runFor);
}

// What the list pane shows: header text, rows (the cells but sizes, shares, counts and times, trimmed of
// nothing: the leading space of folder names is part of what is shown) and counts.
async function shown(page) {
  return page.evaluate(() => ({
    header: document.getElementById('list_header').textContent,
    rows: Array.from(document.querySelectorAll('#files tbody tr'), (row) =>
      Array.from(row.cells).filter((c) => !c.matches('.size, .share, .count, .date')).map((c) => c.textContent).join(' | ')),
    counts: document.getElementById('list_footer_info_label').textContent,
    hash: location.hash,
    active: Array.from(document.querySelectorAll('#treeview .dynatree-active a.dynatree-title'), (a) => a.textContent),
  }));
}

module.exports = { openClockedPage, search, shown };
