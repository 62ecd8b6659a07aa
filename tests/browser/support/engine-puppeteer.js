'use strict';
// Chromium over the DevTools protocol and Firefox over WebDriver BiDi, both
// through puppeteer-core, behind the engine interface of driver.js:
//   browser: newContext(options) -> context, downloads (a DownloadFolder), close(), engine, version
//   context: newTarget(handlers) -> target, close()
//   target:  addInitScript(source), goto(url, {timeout}), evaluate(expression) -> value,
//            input(steps), setViewport({width, height}), screenshot({fullPage}),
//            setInputFiles(element expression, paths), heapSize() -> bytes or null, close(),
//            and where a download changes the page's size, afterDownload(viewport)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { DownloadFolder } = require('./engine-downloads');
const { copyOwner, withScriptsBlocked } = require('./page-copy');

const runningAsRoot = process.getuid?.() === 0;

// No network, no first-run work; the sandbox is off only for root, where Chromium will not start with it.
const chromiumArgs = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', ...(runningAsRoot ? ['--no-sandbox'] : []),
];

// Downloads straight into the folder, and nothing from the network.
const firefoxPrefs = (downloadDir) => ({
  'browser.download.dir': downloadDir,
  'browser.download.folderList': 2,
  'browser.download.useDownloadDir': true,
  'browser.download.always_ask_before_handling_new_types': false,
  'browser.download.manager.showWhenStarting': false,
  'browser.download.start_downloads_in_tmp_dir': false,
  'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,text/plain,text/csv,application/json',
  'network.captive-portal-service.enabled': false,
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
});

// Firefox takes the colour scheme pages are told, and the languages they
// are given, from preferences for the whole browser: one Firefox runs per
// scheme and language asked for.
const firefoxSchemes = { dark: 0, light: 1 };

async function launchPuppeteer(engine, executablePath) {
  const profileRoot = fs.mkdtempSync(path.join(os.tmpdir(), `lumenfold-${engine}-`));
  const downloads = new DownloadFolder(path.join(profileRoot, 'downloads'));
  const launchFirefox = (scheme, language) => puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
    defaultViewport: null, extraPrefsFirefox: {
      ...firefoxPrefs(downloads.dir), 'layout.css.prefers-color-scheme.content-override': firefoxSchemes[scheme],
      'intl.accept_languages': language, 'intl.locale.requested': language,
    } });
  const browsers = {};  // "scheme language" -> browser (Chromium: one for all, under "any")
  let browserSession = null;
  if (engine === 'chromium') {
    browsers.any = await puppeteer.launch({ browser: 'chrome', executablePath, headless: true, args: chromiumArgs,
      defaultViewport: null, userDataDir: path.join(profileRoot, 'profile') });
    // The protocol tells each download's address; the file is found in the folder.
    browserSession = await browsers.any.target().createCDPSession();
    browserSession.on('Browser.downloadWillBegin', (e) => downloads.urls.set(e.suggestedFilename, e.url));
  } else {
    browsers['light en-US'] = await launchFirefox('light', 'en-US');
  }
  const version = (await Object.values(browsers)[0].version()).replace(/^[^/]*\//, '');
  async function browserFor(scheme, language) {
    if (engine === 'chromium') return browsers.any;
    browsers[`${scheme} ${language}`] ??= launchFirefox(scheme, language);
    return browsers[`${scheme} ${language}`];
  }
  return {
    engine,
    version,
    downloads,
    async newContext({ colorScheme = 'light', language = 'en-US' }) {
      const context = await (await browserFor(colorScheme, language)).createBrowserContext();
      if (browserSession) {
        await browserSession.send('Browser.setDownloadBehavior', {
          behavior: 'allow', downloadPath: downloads.dir, eventsEnabled: true, browserContextId: context.id,
        });
      }
      return {
        newTarget: async (handlers) => {
          const target = await newTarget(engine, context, handlers);
          if (engine === 'chromium') {
            await target.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: colorScheme }]);
            await emulateLanguage(target.page, language);
          }
          return target;
        },
        close: () => context.close().catch(() => {}),
      };
    },
    async close() {
      await Promise.all(Object.values(browsers).map(async (b) => (await b).close()));
      fs.rmSync(profileRoot, { recursive: true, force: true });
    },
  };
}

// Chromium gives each page its languages (navigator.languages, and the
// Accept-Language a page would send) and its locale (Intl's default) by the
// protocol, without a browser of its own.
async function emulateLanguage(page, language) {
  const session = await page.createCDPSession();
  await session.send('Emulation.setUserAgentOverride', { userAgent: await page.browser().userAgent(), acceptLanguage: language });
  await session.send('Emulation.setLocaleOverride', { locale: language });
}

async function newTarget(engine, context, handlers) {
  const page = await context.newPage();
  page.on('pageerror', (error) => handlers.pageError(error));
  page.on('request', (request) => handlers.request(request.url()));
  page.on('dialog', (dialog) => handlers.dialog({
    type: dialog.type(), message: dialog.message(), defaultValue: dialog.defaultValue(),
    accept: (text) => dialog.accept(text), dismiss: () => dialog.dismiss(),
  }));
  let blocked = null;
  if (!handlers.javaScriptEnabled) {
    // Firefox's BiDi has no scripting switch: such pages are opened from a
    // copy whose content policy forbids every script.
    if (engine === 'chromium') await page.setJavaScriptEnabled(false);
    else blocked = withScriptsBlocked;
  }
  const copies = [];
  const owner = copyOwner();
  const device = handlers.device;
  return {
    page,
    addInitScript: (source) => page.evaluateOnNewDocument(source),
    async goto(url, { timeout }) {
      let address = url;
      if (blocked) {
        const copy = blocked(url, owner);
        copies.push(copy);
        address = copy.url;
      }
      await page.goto(address, { timeout, waitUntil: 'load' });
    },
    // Script sent while a navigation replaces the document runs in the new one.
    async evaluate(expression) {
      for (let tries = 0; ; tries++) {
        try {
          return await page.evaluate(expression);
        } catch (e) {
          if (tries > 50 || !/context was destroyed|Cannot find context|navigat/i.test(e.message)) throw e;
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
      }
    },
    async input(steps) {
      for (let i = 0; i < steps.length; i++) {
        const step = steps[i];
        const clicks = clicksAt(steps, i);
        if (clicks) {
          // One click chain, so that Firefox counts the clicks as a double click.
          await page.mouse.click(step.x, step.y, { button: clicks.button, count: clicks.count });
          i += clicks.count * 2;
          continue;
        }
        switch (step.type) {
          case 'move': await page.mouse.move(step.x, step.y); break;
          case 'down': await page.mouse.down({ button: step.button, clickCount: step.clickCount }); break;
          case 'up': await page.mouse.up({ button: step.button, clickCount: step.clickCount }); break;
          case 'wheel': await page.mouse.wheel({ deltaX: step.deltaX, deltaY: step.deltaY }); break;
          case 'tap': await page.touchscreen.tap(step.x, step.y); break;
          case 'keyDown': await page.keyboard.down(step.key); break;
          case 'keyUp': await page.keyboard.up(step.key); break;
          case 'pause': await new Promise((resolve) => setTimeout(resolve, step.ms)); break;
          default: throw new Error(`unknown input ${step.type}`);
        }
      }
    },
    setViewport: ({ width, height }) => page.setViewport({ width, height, deviceScaleFactor: device.deviceScaleFactor ?? 1,
      hasTouch: !!device.hasTouch, isMobile: engine === 'chromium' && !!device.isMobile }),
    async setInputFiles(elementExpression, files) {
      const element = await page.evaluateHandle(elementExpression);
      await element.uploadFile(...files);
      await element.dispose();
    },
    async heapSize() {
      if (engine !== 'chromium') return null;
      const cdp = await page.createCDPSession();
      await cdp.send('HeapProfiler.collectGarbage');
      const { usedSize } = await cdp.send('Runtime.getHeapUsage');
      await cdp.detach();
      return usedSize;
    },
    screenshot: async ({ fullPage }) => Buffer.from(await page.screenshot({ type: 'png', fullPage })),
    async close() {
      await page.close().catch(() => {});
      for (const copy of copies) copy.remove();
    },
  };
}

// A move followed by only presses and releases of one button, as a click or double click.
function clicksAt(steps, i) {
  if (steps[i].type !== 'move') return null;
  let count = 0;
  const button = steps[i + 1]?.button;
  while (steps[i + 1 + count * 2]?.type === 'down' && steps[i + 2 + count * 2]?.type === 'up' &&
    steps[i + 1 + count * 2].button === button && steps[i + 2 + count * 2].button === button) count++;
  return count > 0 ? { count, button } : null;
}

module.exports = { launchPuppeteer };
