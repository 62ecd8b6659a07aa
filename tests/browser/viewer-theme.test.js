'use strict';
// The colour schemes: light unless the browser asks for dark; in dark every
// part reads with enough contrast and the pictures change too; the header's
// switch overrides the browser and is remembered for the page.
const test = require('node:test');
const assert = require('node:assert');
const { workedExample } = require('./support/handmade-page');
const { usePageTestFolder, openPage } = require('./support/viewer');
const { colourMathsSource } = require('./support/colour-contrast');

const frame = usePageTestFolder('lumenfold-viewer-theme-');
let file;
test.before(() => {
  file = frame.page('theme.html', workedExample('C:/Data', [{ name: 'extra.bin', size: 9, modified: 1 }]),
    { linkFiles: true, linkRoot: 'C:/Data/' });
});

const isDark = (p) => p.evaluate(() => document.documentElement.classList.contains('theme-dark'));
const pressed = (p) => p.getAttribute('#theme_toggle', 'aria-pressed');

// For each named part: the lowest contrast ratio of its text against every
// colour behind it (a gradient counts with each of its stops), and the text.
async function contrasts(p, parts) {
  return p.evaluate(({ selectors, maths }) => {
    // eslint-disable-next-line no-eval
    const { channels, ratio, backdrops } = (0, eval)(`(${maths})`)(0);
    const out = {};
    for (const [name, selector] of Object.entries(selectors)) {
      const el = document.querySelector(selector);
      if (!el) { out[name] = 'missing'; continue; }
      const text = channels(getComputedStyle(el).color);
      out[name] = Math.min(...backdrops(el).map((b) => ratio(text, b)));
    }
    return out;
  }, { selectors: parts, maths: colourMathsSource });
}

const parts = {
  title: '#app_header h1',
  counts: '.app_header_stats',
  'header link': '.app_header_stats a',
  'search label': '#search_form',
  'theme switch': '#theme_toggle',
  'tree entry': '#treeview a.dynatree-title',
  'active tree entry': '#treeview span.dynatree-active a',
  breadcrumb: '#list_header a.folder_link',
  heading: '#files thead th',
  'folder row': '#files tbody tr:nth-child(1) td a',
  'file row': '#files tbody tr:nth-child(3) span.file a',
  'striped row': '#files tbody tr:nth-child(2) td.size',
  'plain row': '#files tbody tr:nth-child(3) td.size',
  footer: '#list_footer_info_label',
  export: '#list_footer_open_export',
};

// The pictures drawn for the parts that have one, as data addresses.
const pictures = (p) => p.evaluate(() => {
  const image = (selector) => getComputedStyle(document.querySelector(selector)).backgroundImage;
  return {
    expander: image('#treeview span.dynatree-expander, #treeview span.dynatree-connector'),
    heading: image('#files thead th.header'),
    file: image('#files span.file'),
  };
});

test('the light scheme unless the browser asks for dark; dark text stands out everywhere', async () => {
  const light = await openPage(frame.browser, file, { colorScheme: 'light' });
  assert.strictEqual(await isDark(light), false);
  assert.strictEqual(await pressed(light), 'false');
  assert.strictEqual(await light.evaluate(() => getComputedStyle(document.querySelector('#treeview ul')).backgroundColor), 'rgb(255, 255, 255)');
  const lightPictures = await pictures(light);

  const dark = await openPage(frame.browser, file, { colorScheme: 'dark' });
  assert.strictEqual(await isDark(dark), true);
  assert.strictEqual(await pressed(dark), 'true');
  for (const [name, ratio] of Object.entries(await contrasts(dark, parts))) {
    assert.ok(ratio >= 4.5, `${name}: contrast ${ratio}`);
  }
  // Open the export box: its text too.
  await dark.click('#list_footer_open_export');
  const box = await contrasts(dark, { 'export text': '#export_text', 'export options': '.export_options' });
  for (const [name, ratio] of Object.entries(box)) assert.ok(ratio >= 4.5, `${name}: contrast ${ratio}`);

  const darkPictures = await pictures(dark);
  for (const [name, picture] of Object.entries(darkPictures)) {
    assert.match(picture, /^url\("data:image\/svg\+xml/, name);
    assert.notStrictEqual(picture, lightPictures[name], `${name} has a dark picture`);
  }
  // The light scheme keeps its own colours.
  assert.strictEqual(await light.evaluate(() => getComputedStyle(document.querySelector('#files thead th')).backgroundColor),
    'rgb(255, 239, 204)');
  assert.deepStrictEqual([...light.pageErrors, ...dark.pageErrors], []);
});

test('the switch overrides the browser, is remembered for the page, and follows the browser again when it agrees', async () => {
  const context = await frame.browser.newContext({ viewport: { width: 1200, height: 800 }, colorScheme: 'light' });
  const p = await context.newPage();
  const { pathToFileURL } = require('node:url');
  const url = pathToFileURL(file).href;
  const load = async () => {
    await p.goto(url);
    await p.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
  };
  await load();
  assert.strictEqual(await isDark(p), false);
  await p.click('#theme_toggle');
  assert.strictEqual(await isDark(p), true);
  assert.strictEqual(await pressed(p), 'true');
  await load();
  assert.strictEqual(await isDark(p), true, 'remembered after a reload');

  // Another page keeps its own choice.
  const other = frame.page('other.html', workedExample());
  await p.goto(pathToFileURL(other).href);
  await p.waitForFunction(() => document.getElementById('list_footer_info_label')?.textContent !== '');
  assert.strictEqual(await isDark(p), false);

  await load();
  await p.click('#theme_toggle');  // back to light: the browser's own choice again
  assert.strictEqual(await isDark(p), false);
  assert.strictEqual(await p.evaluate(() => Object.keys(localStorage).length), 0, 'nothing kept that the browser says anyway');
  await context.close();
});
