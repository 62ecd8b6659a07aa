'use strict';
// The page in one language at a time: the browser's language chooses, the
// header's switch changes it and the browser keeps the choice, a page made
// for one language keeps it, and a template without text keys shows its own
// texts. Every view is walked for what a reader sees: text, tooltips,
// accessible names and placeholders.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { workedExample, readTemplate } = require('./support/handmade-page');
const { usePageTestFolder, openPage, chooseFiles } = require('./support/viewer');
const { snapshot } = require('./support/lumenfold');
const { textSets } = require('../../template/script/page_texts.js');

const frame = usePageTestFolder('lumenfold-language-');

const T = 1600000000;
// ASCII names only, none of them an English word the page might show.
const fixturePage = frame.snapshotOnce('r0', [
  { path: 'a1.txt', content: 'x', mtime: T },
  { path: 'b2.bin', content: 'x'.repeat(3000), mtime: T },
  { path: 'q7/c3.jpg', content: 'x'.repeat(5000), mtime: T },
  { path: 'q7/zz/d4.log', content: 'xy', mtime: T },
  { path: 'w9/e5.dat', content: 'x'.repeat(70000), mtime: T },
  { path: 'w9/skip.tmp', content: 'x', mtime: T },
], ['-exclude:*.tmp', '-title:k8']);

// What a reader sees in the page as it is now: each visible text and each
// tooltip, accessible name and placeholder of a visible element, with the
// treemap's shape titles. Parts marked as another language (the switch's
// name of the other language) are left out, as is the export's text itself
// (a file's contents, whose format is fixed).
function seenTexts(p) {
  return p.evaluate(() => {
    const pageLanguage = document.documentElement.lang;
    const seen = [];
    const otherLanguage = (el) => (el.closest('[lang]')?.lang ?? pageLanguage) !== pageLanguage;
    const visible = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const holder = node.parentElement;
      if (!holder || node.textContent.trim() === '' || otherLanguage(holder)) continue;
      if (holder.closest('svg') ? holder.closest('title') === null && !visible(holder) : !visible(holder)) continue;
      if (holder.closest('textarea, script, style')) continue;
      seen.push(node.textContent.trim());
    }
    for (const el of document.body.querySelectorAll('[title], [aria-label], [placeholder], [alt]')) {
      if (otherLanguage(el) || !(visible(el) || el.closest('svg'))) continue;
      for (const name of ['title', 'aria-label', 'placeholder', 'alt']) {
        const value = el.getAttribute(name);
        if (value && value.trim() !== '') seen.push(value.trim());
      }
    }
    return seen;
  });
}

const settled = (p, check) => p.waitForFunction(check);

// Compares the page with a page text handed to its file input, as a file the reader chose.
async function compareWith(p, name, text) {
  await chooseFiles(p, [{ name, text }]);
  await settled(p, () => document.getElementById('compare_summary').textContent !== '');
}

// Each view a reader can reach, from a page just opened; act leaves the
// view on screen for the walk.
const views = [
  ['the listing', async () => {}],
  ['a subfolder', async (p) => {
    await p.click('#list_files a.folder_link >> text=q7');
    await settled(p, () => /q7/.test(document.getElementById('list_header').textContent));
  }],
  ['the search results', async (p) => {
    await p.fill('#search_text', '*');
    await p.press('#search_text', 'Enter');
    await settled(p, () => document.querySelectorAll('#files tbody tr').length >= 6);
  }],
  ['a search filter that is not valid', async (p) => {
    await p.fill('#search_text', 'size>12xb');
    await p.press('#search_text', 'Enter');
    await settled(p, () => document.getElementById('search_error')?.textContent.includes('12xb'));
  }],
  ['the largest files', async (p) => {
    await p.click('#view_largest');
    await settled(p, () => document.querySelectorAll('#files tbody tr').length >= 5);
  }],
  ['the file types', async (p) => {
    await p.click('#view_types');
    await settled(p, () => document.querySelectorAll('#files tbody tr').length >= 4);
  }],
  ['the treemap', async (p) => {
    await p.click('#view_treemap');
    await settled(p, () => document.querySelectorAll('#treemap rect').length > 0);
  }],
  ['the export box', async (p) => {
    await p.click('#list_footer_open_export');
    await p.click('#export_checkbox_csv');
    await settled(p, () => document.getElementById('export_text').value !== '');
  }],
  ['the help', async (p) => {
    await p.keyboard.press('F1');
    await settled(p, () => !document.getElementById('help_panel').hidden);
  }],
  ['the comparison with itself', async (p) => {
    await compareWith(p, 'b1.html', fs.readFileSync(fixturePage().page, 'utf8'));
  }],
];

// Texts of the English set a Chinese page must not show: its strings and
// what its functions make of sample values, where they differ from the
// Chinese set's (units, [..] and the like are the same in both).
function englishOnlyTexts() {
  const texts = new Set();
  (function walk(english, chinese) {
    if (typeof english === 'string') {
      if (english !== chinese && /[A-Za-z]{3}/.test(english)) texts.add(english);
    } else if (typeof english === 'function') {
      try {
        const values = Array.from({ length: english.length }, (_, i) => i + 2);
        walk(english(...values), chinese(...values));
      } catch (e) {
        // A text of lists: its fixed words are among the strings.
      }
    } else if (english !== null && typeof english === 'object') {
      for (const key of Object.keys(english)) walk(english[key], chinese[key]);
    }
  })(textSets.en, textSets.zh);
  return [...texts];
}

const han = /\p{Script=Han}/u;

test('in an English browser no view shows a Chinese character', async () => {
  const { page } = fixturePage();
  for (const [name, act] of views) {
    const p = await openPage(frame.browser, page, { language: 'en-US' });
    assert.equal(await p.evaluate(() => document.documentElement.lang), 'en');
    await act(p);
    const seen = await seenTexts(p);
    assert.ok(seen.length > 5, `${name}: only ${seen.length} texts seen`);
    assert.deepEqual(seen.filter((text) => han.test(text)), [], name);
    assert.deepEqual(p.pageErrors, [], name);
    await p.context().close();
  }
});

test('in a Chinese browser no view shows an English text', async () => {
  const { page, root } = fixturePage();
  const english = englishOnlyTexts();
  // Names of the snapshot, key names and search syntax in the help, units and formats.
  const allowed = /\b(?:12xb|img_\d+|YYYY|[a-z]\d\.[a-z]{3}|[a-z]\d|Lumenfold|JSON|CSV|SVG|PNG|[KMGT]B|Tab|Shift|Enter|Backspace|Home|End|Page (?:Up|Down)|Esc|Alt|F1|Ctrl|size|type|file|folder|ext|modified|report|img|notes|jpg|png|log|readme|txt|bin|dat|tmp|html)\b/gi;
  for (const [name, act] of views) {
    const p = await openPage(frame.browser, page, { language: 'zh-CN' });
    assert.equal(await p.evaluate(() => document.documentElement.lang), 'zh-CN');
    await act(p);
    const seen = await seenTexts(p);
    const leftOver = seen.filter((text) => english.some((label) => text === label || (label.length >= 12 && text.includes(label))) ||
      /[A-Za-z]{3,}/.test(text.replaceAll(root, '').replace(allowed, '').replace(/[^\x20-\x7e]/g, ' ')));
    assert.deepEqual(leftOver, [], name);
    assert.deepEqual(p.pageErrors, [], name);
    await p.context().close();
  }
});

test('counts carry separators and English plurals; one date form in header, listing and comparison', async () => {
  const one = { name: 'C:/Data', modified: T, files: [{ name: 'one.bin', size: 1, modified: T }] };
  const file = frame.page('one.html', one, { generatedAt: T });
  const many = { name: 'C:/Data', modified: T, files: Array.from({ length: 1234 }, (_, i) => ({ name: `f${i}.bin`, size: 1, modified: T })) };
  const manyFile = frame.page('many.html', many, { generatedAt: T });
  const cases = [
    // [browser language, page, counts line, header totals]
    ['en-US', file, '0 folders (0 bytes), 1 file (1 byte)', /^1 file in 1 folder \(1 byte\)/],
    ['en-GB', manyFile, '0 folders (0 bytes), 1,234 files (1 KB)', /^1,234 files in 1 folder \(1 KB\)/],
    ['zh-CN', manyFile, '0 个文件夹 (0 字节), 1,234 个文件 (1 KB)', /^1,234 个文件在 1 个文件夹 \(1 KB\)/],
  ];
  for (const [language, page, counts, totals] of cases) {
    const p = await openPage(frame.browser, page, { language });
    assert.equal(await p.textContent('#list_footer_info_label'), counts, language);
    const header = await p.textContent('.app_header_stats');
    assert.match(header, totals, language);
    // The locale's own form of the time, the same wherever a time shows.
    const expected = await p.evaluate((t) => new Intl.DateTimeFormat(navigator.language, { year: 'numeric', month: 'numeric',
      day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' }).format(new Date(t * 1000)), T);
    assert.ok(header.includes(expected), `${language}: header "${header}" holds "${expected}"`);
    assert.equal(await p.textContent('#files tbody tr td.date'), expected, language);
    await compareWith(p, 'same.html', fs.readFileSync(page, 'utf8'));
    assert.ok((await p.textContent('#compare_summary')).includes(expected), language);
    await p.context().close();
  }
});

test('the header switch shows the page in the other language, and the browser keeps the choice', async () => {
  const file = frame.page('switch.html', workedExample());
  const context = await frame.browser.newContext({ viewport: { width: 1200, height: 800 }, language: 'en-US' });
  const p = await context.newPage();
  const state = () => p.evaluate(() => ({
    lang: document.documentElement.lang,
    search: document.querySelector('.app_header_search_label').textContent,
    switchText: document.getElementById('language_switch').textContent,
    switchLang: document.getElementById('language_switch').lang,
  }));
  const loaded = () => settled(p, () => document.getElementById('list_footer_info_label')?.textContent !== '');
  await p.goto(pathToFileURL(file).href);
  await loaded();
  assert.deepEqual(await state(), { lang: 'en', search: 'Search:', switchText: '中文', switchLang: 'zh-CN' });
  await p.click('#language_switch');
  await settled(p, () => document.documentElement.lang === 'zh-CN' && document.getElementById('list_footer_info_label')?.textContent !== '');
  assert.deepEqual(await state(), { lang: 'zh-CN', search: '搜索:', switchText: 'English', switchLang: 'en' });
  // Kept: the page opened again in the same browser is Chinese.
  await p.goto(pathToFileURL(file).href);
  await loaded();
  assert.equal((await state()).lang, 'zh-CN');
  // Back to the browser's own language, which forgets the choice.
  await p.click('#language_switch');
  await settled(p, () => document.documentElement.lang === 'en' && document.getElementById('list_footer_info_label')?.textContent !== '');
  assert.equal(await p.evaluate(() => localStorage.getItem('lumenfold.language')), null);
  assert.deepEqual(p.pageErrors, []);
  await context.close();
});

test('a page made for one language keeps it, whatever the browser or the reader chose', async () => {
  const cases = [
    // [page language, browser language, stored choice, shown, switch shown]
    ['zh', 'en-US', null, 'zh-CN', false],
    ['en', 'zh-CN', 'zh', 'en', false],
    ['', 'zh-CN', null, 'zh-CN', true],
    // An older writer leaves the placeholder as it stands.
    ['[PAGE LANG]', 'en-US', null, 'en', true],
  ];
  for (const [pageLanguage, language, stored, shown, switchShown] of cases) {
    const what = JSON.stringify({ pageLanguage, language, stored });
    const file = frame.page(`fixed-${shown}-${pageLanguage.length}.html`, workedExample(), { pageLanguage });
    const context = await frame.browser.newContext({ viewport: { width: 1200, height: 800 }, language });
    const p = await context.newPage();
    if (stored) {
      await p.goto(pathToFileURL(file).href);
      await p.evaluate((value) => localStorage.setItem('lumenfold.language', value), stored);
    }
    await p.goto(pathToFileURL(file).href);
    await settled(p, () => document.getElementById('list_footer_info_label')?.textContent !== '');
    assert.equal(await p.evaluate(() => document.documentElement.lang), shown, what);
    const texts = textSets[shown === 'en' ? 'en' : 'zh'];
    assert.equal(await p.textContent('#list_footer_open_export'), texts.markup.exportView, what);
    assert.equal(await p.isVisible('#language_switch'), switchShown, what);
    await p.evaluate(() => localStorage.removeItem('lumenfold.language'));
    await context.close();
  }
});

test('lumenfold -lang:zh and -lang:en write pages that keep their language', async () => {
  const { root } = fixturePage();
  for (const [option, language, shown] of [['-lang:zh', 'en-US', 'zh-CN'], ['-lang:en', 'zh-CN', 'en']]) {
    const file = snapshot(root, path.join(frame.dir, `lang-${shown}.html`), [option, '-title:k8']);
    const p = await openPage(frame.browser, file, { language });
    assert.equal(await p.evaluate(() => document.documentElement.lang), shown, option);
    assert.equal(await p.isVisible('#language_switch'), false, option);
    await p.context().close();
  }
});

test('a template without text keys, made from an older one, shows its own texts', async () => {
  // The older template's markup: Chinese texts, no keys, no switch and no language meta.
  const older = readTemplate()
    .replace(/ data-text(?:-[a-z-]+)?="[^"]*"/g, '')
    .replace(/ data-header-(?:totals|generated)/g, '')
    .replace(/<button type="button" id="language_switch"[^>]*><\/button>/, '')
    .replace(/<meta name="lumenfold-language"[^>]*>\r?\n/, '')
    .replace('<label for="search_text" class="app_header_search_label">搜索:</label>',
      '<label for="search_text" class="app_header_search_label">查找:</label>');
  assert.doesNotMatch(older, / data-text(?:-[a-z-]+)?="/);
  const file = frame.page('older.html', workedExample(), { template: older });
  const p = await openPage(frame.browser, file, { language: 'en-US' });
  assert.equal(await p.textContent('.app_header_search_label'), '查找:');
  assert.equal(await p.textContent('#list_footer_open_export'), '导出此视图');
  assert.match(await p.textContent('.app_header_stats'), /^4 个文件在 3 个文件夹 \(3 KB\)已生成 2020\/5\/14 9:05 由 Lumenfold$/);
  assert.equal((await p.$$eval('#files tbody tr', (rows) => rows.length)), 4);
  assert.deepEqual(p.pageErrors, []);
  await p.context().close();
});
