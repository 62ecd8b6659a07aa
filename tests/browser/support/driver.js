'use strict';
// The browser tests' driver: one page object for Chromium, Firefox and
// WebKit, each driven over its own protocol (Chromium over the DevTools
// protocol and Firefox over WebDriver BiDi, both through puppeteer-core;
// WebKitGTK over classic WebDriver, see engine-webkit.js). Its API is the part
// of Playwright's that the tests use, with the same names and meanings, so a
// test reads as a Playwright test and never knows the engine. What an engine
// cannot do is listed in engine-exceptions.js.
//
// Supported (anything else is not there; add it here, for every engine):
//   browser:  newContext(options), newPage(options), close(), engine, version
//             options: viewport {width, height}, javaScriptEnabled, userAgent, colorScheme,
//             language (the browser's language tag, default en-US)
//             ('light' (default) or 'dark'), hasTouch, deviceScaleFactor, isMobile (see
//             engine-exceptions.js for where these are missing), acceptDownloads (always on)
//   context:  newPage(), close()
//   page:     goto(url, {timeout}), url(), title(), content(), close(), context(),
//             evaluate(fn | expression, arg), $eval(sel, fn, arg), $$eval(sel, fn, arg),
//             $(sel) and $$(sel) (locators of the elements matching now, not handles),
//             locator(sel, {has, hasText}), click/dblclick(sel, {button, clickCount,
//             modifiers, position, force, timeout, noWaitAfter}), hover(sel), focus(sel),
//             fill(sel, text), type(sel, text), press(sel, key), check/uncheck(sel),
//             textContent/innerText/inputValue(sel), getAttribute(sel, name),
//             isVisible(sel), isChecked(sel), waitForSelector(sel, {state}),
//             waitForFunction(fn, arg, {polling, timeout}), waitForTimeout(ms), waitForLoadState(state),
//             waitForEvent('download' | 'dialog' | 'pageerror' | 'request'), waitForRequest(match),
//             on/once/off('dialog' | 'pageerror' | 'request'), addInitScript(fn, arg),
//             setViewportSize({width, height}), viewportSize(), screenshot({path, fullPage}),
//             setInputFiles(sel, files), heapSize() (null where the engine does not tell),
//             setDefaultTimeout(ms), keyboard, mouse, touchscreen, clock, pageErrors, requests,
//             tap(sel, {position, force, timeout}) (a touch where the engine has touch, see
//             engine-exceptions.js)
//   locator:  locator(sel, {has, hasText}), nth(i), first(), last(), filter({has, hasText}),
//             count(), click/dblclick/tap/hover/focus/fill/type/press/check/uncheck as on page,
//             textContent(), innerText(), inputValue(), getAttribute(name), isVisible(),
//             isChecked(), isEnabled(), boundingBox(), setInputFiles(files), evaluate(fn, arg),
//             evaluateAll(fn, arg), allTextContents(), waitFor({state})
//   keyboard: press(key), down(key), up(key), type(text), insertText(text)
//             (keys by Playwright's names, with modifiers as in "Shift+Tab")
//   mouse:    move(x, y, {steps}), down({button, clickCount}), up(...), click(x, y, options),
//             dblclick(x, y), wheel(dx, dy)
//   touchscreen: tap(x, y)
//   clock:    install({time}), pauseAt(time), runFor(ms)  (install before goto)
//   download: suggestedFilename(), path(), url() (null where the engine does not tell), saveAs(to), delete()
//   dialog:   type(), message(), defaultValue(), accept(text), dismiss()
// Selectors: CSS, with ":text-is("...")" and ":has-text("...")", and Playwright's
// chains "a >> b", "text=part", "text="whole"", "nth=i", "css=...".
// Locators are strict (one element, or an error), page methods take the first match;
// actions wait (up to the default timeout) until their element is there, visible,
// still, enabled and not covered.
const EventEmitter = require('node:events');
const fs = require('node:fs');
const path = require('node:path');
const { installPageHelpers, installClock, overrideUserAgent, callSource } = require('./driver-in-page');

const defaultTimeout = 15000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const json = (value) => (value === undefined ? 'undefined' : JSON.stringify(value));
const helpers = `(${installPageHelpers.toString()})()`;

// Values come back from the page as JSON, with what JSON drops or changes
// (undefined, NaN, infinities, -0, dates) tagged, so they arrive as they were.
function encodeValue(value) {
  const tag = (t, v) => ({ __lumenfoldValue: t, v });
  const encode = (x) => {
    if (x === undefined) return tag('undefined');
    if (typeof x === 'number' && (!Number.isFinite(x) || Object.is(x, -0))) return tag('number', String(x === 0 ? '-0' : x));
    if (typeof x === 'bigint') return tag('bigint', String(x));
    if (x instanceof Date) return tag('date', x.toISOString());
    if (Array.isArray(x)) return x.map(encode);
    if (x && typeof x === 'object') {
      if (typeof Node === 'function' && x instanceof Node) return tag('node');
      return Object.fromEntries(Object.entries(x).map(([k, v]) => [k, encode(v)]));
    }
    return x;
  };
  return encode(value);
}

function decodeValue(x) {
  if (Array.isArray(x)) return x.map(decodeValue);
  if (x && typeof x === 'object') {
    if (x.__lumenfoldValue !== undefined) {
      switch (x.__lumenfoldValue) {
        case 'undefined': return undefined;
        case 'number': return x.v === '-0' ? -0 : Number(x.v);
        case 'bigint': return BigInt(x.v);
        case 'date': return new Date(x.v);
        default: return {};
      }
    }
    return Object.fromEntries(Object.entries(x).map(([k, v]) => [k, decodeValue(v)]));
  }
  return x;
}

function fnSource(fn) {
  return typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
}

class Browser {
  constructor(engineBrowser) {
    this.engineBrowser = engineBrowser;
    this.engine = engineBrowser.engine;
    this.version = engineBrowser.version;
  }

  async newContext(options = {}) {
    return new BrowserContext(this, await this.engineBrowser.newContext(options), options);
  }

  async newPage(options = {}) {
    const context = await this.newContext(options);
    const page = await context.newPage();
    page.ownsContext = true;
    return page;
  }

  async close() {
    await this.engineBrowser.close();
  }
}

class BrowserContext {
  constructor(browser, engineContext, options) {
    this.browser = browser;
    this.engineContext = engineContext;
    this.options = { viewport: { width: 1280, height: 720 }, javaScriptEnabled: true, ...options };
    this.pages = [];
  }

  async newPage() {
    const page = new Page(this);
    await page.open();
    this.pages.push(page);
    return page;
  }

  async close() {
    await Promise.all(this.pages.map((p) => p.close()));
    await this.engineContext.close();
  }
}

class Page extends EventEmitter {
  constructor(context) {
    super();
    this.browserContext = context;
    this.pageErrors = [];
    this.requests = [];
    this.timeout = defaultTimeout;
    this.currentUrl = 'about:blank';
    this.viewport = { ...context.options.viewport };
    this.keyboard = new Keyboard(this);
    this.mouse = new Mouse(this);
    this.touchscreen = { tap: (x, y) => this.input([{ type: 'tap', x, y }]) };
    this.clock = new Clock(this);
    this.closed = false;
  }

  async open() {
    const options = this.browserContext.options;
    this.target = await this.browserContext.engineContext.newTarget({
      javaScriptEnabled: options.javaScriptEnabled,
      device: { hasTouch: options.hasTouch, deviceScaleFactor: options.deviceScaleFactor, isMobile: options.isMobile },
      pageError: (error) => { this.pageErrors.push(error); this.emit('pageerror', error); },
      request: (url) => { this.requests.push(url); this.emit('request', { url: () => url }); },
      dialog: (dialog) => this.onDialog(dialog),
    });
    if (options.userAgent) await this.addInitScript(overrideUserAgent, options.userAgent);
    await this.target.setViewport(this.viewport);
  }

  onDialog(dialog) {
    const wrapped = {
      type: () => dialog.type,
      message: () => dialog.message,
      defaultValue: () => dialog.defaultValue ?? '',
      accept: (text) => dialog.accept(text),
      dismiss: () => dialog.dismiss(),
    };
    // As in Playwright: a dialog nobody listens for is dismissed.
    if (this.listenerCount('dialog') === 0) return dialog.dismiss();
    this.emit('dialog', wrapped);
    return undefined;
  }

  context() {
    return this.browserContext;
  }

  setDefaultTimeout(ms) {
    this.timeout = ms;
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.target.close();
  }

  async addInitScript(script, arg) {
    const source = typeof script === 'function' ? `(${script.toString()})(${json(arg)});` : String(script);
    await this.target.addInitScript(source);
  }

  async goto(url, { timeout } = {}) {
    await this.clock.prepare();
    await this.target.goto(url, { timeout: timeout ?? Math.max(this.timeout, 30000) });
    await this.run('null');
    return null;
  }

  url() {
    return this.currentUrl;
  }

  // Runs page source (an expression, may be a promise) and returns its value,
  // which comes back as JSON (see encodeValue). Errors the engine could not report as events come
  // back with every call.
  async run(expression) {
    const wrapped = `(async () => { const value = await (${expression});
      const errors = window.__lumenfoldErrors ? window.__lumenfoldErrors.splice(0) : [];
      const requests = window.__lumenfoldRequests ? window.__lumenfoldRequests.splice(0) : [];
      return JSON.stringify({ value: (${encodeValue.toString()})(value), href: location.href, errors, requests }); })()`;
    const text = await this.target.evaluate(wrapped);
    const result = JSON.parse(text);
    result.value = decodeValue(result.value);
    this.currentUrl = result.href;
    for (const e of result.errors) {
      const error = new Error(e.message);
      error.stack = e.stack || e.message;
      this.pageErrors.push(error);
      this.emit('pageerror', error);
    }
    for (const url of result.requests) {
      this.requests.push(url);
      this.emit('request', { url: () => url });
    }
    return result.value;
  }

  // Repeats a helper call until it stops asking for a retry.
  async retry(what, call, timeout = this.timeout) {
    const deadline = Date.now() + timeout;
    for (let wait = 10; ; wait = Math.min(wait * 2, 100)) {
      const result = await this.run(`${helpers}.${call}`);
      if (!result || result.retry === undefined) return result;
      if (Date.now() > deadline) throw new Error(`${what}: ${result.retry} (waited ${timeout} ms)`);
      await sleep(wait);
    }
  }

  async evaluate(fn, arg) {
    return this.run(`(${fnSource(fn)})(${json(arg)})`);
  }

  async $eval(selector, fn, arg) {
    return this.run(`(() => { const el = ${helpers}.resolve(${json([{ selector }])})[0];
      if (!el) throw new Error('no element matches ' + ${json(selector)});
      return (${fnSource(fn)})(el, ${json(arg)}); })()`);
  }

  async $$eval(selector, fn, arg) {
    return this.run(`(${fnSource(fn)})(${helpers}.resolve(${json([{ selector }])}), ${json(arg)})`);
  }

  locator(selector, options) {
    return new Locator(this, [], false).locator(selector, options);
  }

  // The first element now matching, as a locator of it, or null; and every one.
  async $(selector) {
    const found = new Locator(this, [{ selector }], false);
    return (await found.count()) > 0 ? found.nth(0) : null;
  }

  async $$(selector) {
    const all = new Locator(this, [{ selector }], false);
    return Array.from({ length: await all.count() }, (_, i) => all.nth(i));
  }

  first(selector) {
    return new Locator(this, [{ selector }], false);
  }

  click(selector, options) { return this.first(selector).click(options); }
  dblclick(selector, options) { return this.first(selector).dblclick(options); }
  tap(selector, options) { return this.first(selector).tap(options); }
  hover(selector, options) { return this.first(selector).hover(options); }
  focus(selector) { return this.first(selector).focus(); }
  fill(selector, text) { return this.first(selector).fill(text); }
  type(selector, text, options) { return this.first(selector).type(text, options); }
  press(selector, key) { return this.first(selector).press(key); }
  check(selector) { return this.first(selector).check(); }
  uncheck(selector) { return this.first(selector).uncheck(); }
  textContent(selector) { return this.first(selector).textContent(); }
  innerText(selector) { return this.first(selector).innerText(); }
  inputValue(selector) { return this.first(selector).inputValue(); }
  getAttribute(selector, name) { return this.first(selector).getAttribute(name); }
  isVisible(selector) { return this.first(selector).isVisible(); }
  isChecked(selector) { return this.first(selector).isChecked(); }
  setInputFiles(selector, files) { return this.first(selector).setInputFiles(files); }
  waitForSelector(selector, options) { return this.first(selector).waitFor(options); }

  async title() {
    return this.run('document.title');
  }

  async content() {
    return this.run(`(document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '') +
      document.documentElement.outerHTML`);
  }

  async waitForFunction(fn, arg, { polling = 16, timeout } = {}) {
    const deadline = Date.now() + (timeout ?? this.timeout);
    const interval = typeof polling === 'number' ? polling : 16;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waitForFunction: not true after ${timeout ?? this.timeout} ms: ${fnSource(fn).slice(0, 120)}`);
      await sleep(interval);
    }
  }

  waitForTimeout(ms) {
    return sleep(ms);
  }

  // Waits until the document (a new one, if the last action navigated) has
  // loaded: 'load' (default) or 'domcontentloaded'.
  async waitForLoadState(state = 'load', { timeout } = {}) {
    const deadline = Date.now() + (timeout ?? this.timeout);
    const done = state === 'domcontentloaded' ? ['interactive', 'complete'] : ['complete'];
    await sleep(50);  // a navigation the last action started has begun by now
    for (;;) {
      try {
        if (done.includes(await this.run('document.readyState'))) return;
      } catch (e) {
        if (Date.now() > deadline) throw e;
      }
      if (Date.now() > deadline) throw new Error(`waitForLoadState ${state}: not reached`);
      await sleep(20);
    }
  }

  async waitForEvent(name, { timeout, predicate } = {}) {
    const limit = timeout ?? this.timeout;
    if (name === 'download') {
      const download = await this.browserContext.browser.engineBrowser.downloads.nextDownload(limit);
      await this.target.afterDownload?.(this.viewport);
      return download;
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.off(name, listener); reject(new Error(`no ${name} within ${limit} ms`)); }, limit);
      const listener = (event) => {
        if (predicate && !predicate(event)) return;
        clearTimeout(timer);
        this.off(name, listener);
        resolve(event);
      };
      this.on(name, listener);
    });
  }

  // Resolves with the next request whose address matches (a string, a
  // regular expression or a predicate of the request).
  waitForRequest(match, { timeout } = {}) {
    const test = typeof match === 'function' ? match
      : match instanceof RegExp ? (r) => match.test(r.url()) : (r) => r.url() === match;
    return this.waitForEvent('request', { timeout, predicate: test });
  }

  async setViewportSize(size) {
    this.viewport = { width: size.width, height: size.height };
    await this.target.setViewport(this.viewport);
  }

  viewportSize() {
    return { ...this.viewport };
  }

  // The page's script heap in bytes after a garbage collection, for the
  // benchmarks; null where the engine does not tell it.
  async heapSize() {
    return this.target.heapSize();
  }

  async screenshot({ path: file, fullPage = false } = {}) {
    const png = await this.target.screenshot({ fullPage });
    if (file) {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, png);
    }
    return png;
  }

  // Input goes through the engine; afterwards the engine reports dialogs.
  async input(steps) {
    await this.target.input(steps);
  }
}

// A lazy description of elements, resolved in the page at each use.
class Locator {
  constructor(page, steps, strict = true) {
    this.page = page;
    this.steps = steps;
    this.strict = strict;
  }

  with(step) {
    return new Locator(this.page, [...this.steps, step], this.strict || this.steps.length > 0);
  }

  locator(selector, { has, hasText } = {}) {
    let next = new Locator(this.page, [...this.steps, { selector }], true);
    if (has) next = next.with({ has: has.steps });
    if (hasText !== undefined) next = next.with({ hasText });
    return next;
  }

  filter({ has, hasText } = {}) {
    let next = this;
    if (has) next = next.with({ has: has.steps });
    if (hasText !== undefined) next = next.with({ hasText });
    return next;
  }

  nth(index) { return this.with({ nth: index }); }
  first() { return this.nth(0); }
  last() { return this.nth(-1); }

  call(name, ...args) {
    return `${name}(${[json(this.steps), ...args.map(json)].join(', ')})`;
  }

  async count() {
    return (await this.page.run(`${helpers}.${this.call('state', false)}`)).count;
  }

  async isVisible() {
    return (await this.page.run(`${helpers}.${this.call('state', this.strict)}`)).visible;
  }

  async boundingBox() {
    await this.waitFor({ state: 'attached' });
    return (await this.page.run(`${helpers}.${this.call('state', this.strict)}`)).box;
  }

  async waitFor({ state = 'visible', timeout } = {}) {
    const deadline = Date.now() + (timeout ?? this.page.timeout);
    for (;;) {
      const s = await this.page.run(`${helpers}.${this.call('state', false)}`);
      const done = { attached: s.count > 0, detached: s.count === 0, visible: s.visible, hidden: !s.visible }[state];
      if (done) return;
      if (Date.now() > deadline) throw new Error(`waitFor ${state}: not reached`);
      await sleep(20);
    }
  }

  async read(what, name) {
    return (await this.page.retry(`${what} of ${this.describe()}`, this.call('read', this.strict, what, name))).value;
  }

  describe() {
    return this.steps.map((s) => s.selector ?? (s.nth !== undefined ? `nth=${s.nth}` : 'filter')).join(' >> ');
  }

  textContent() { return this.read('textContent'); }
  innerText() { return this.read('innerText'); }
  inputValue() { return this.read('inputValue'); }
  getAttribute(name) { return this.read('attribute', name); }
  isChecked() { return this.read('checked'); }
  isEnabled() { return this.read('enabled'); }

  async allTextContents() {
    return this.page.run(`${helpers}.${this.call('allTexts', 'textContent')}`);
  }

  async evaluate(fn, arg) {
    await this.waitFor({ state: 'attached' });
    return this.page.run(`(() => { const found = ${helpers}.resolve(${json(this.steps)});
      if (${this.strict} && found.length > 1) throw new Error('strict mode: ' + found.length + ' elements match');
      return (${fnSource(fn)})(found[0], ${json(arg)}); })()`);
  }

  async evaluateAll(fn, arg) {
    return this.page.run(`(${fnSource(fn)})(${helpers}.resolve(${json(this.steps)}), ${json(arg)})`);
  }

  async point({ force = false, position, timeout } = {}) {
    return this.page.retry(`click on ${this.describe()}`,
      this.call('actionPoint', { strict: this.strict, force, position }), timeout);
  }

  async click({ button = 'left', clickCount = 1, modifiers = [], ...options } = {}) {
    const { x, y } = await this.point(options);
    const steps = modifiers.map((key) => ({ type: 'keyDown', key }));
    steps.push({ type: 'move', x, y });
    for (let i = 1; i <= clickCount; i++) steps.push({ type: 'down', button, clickCount: i }, { type: 'up', button, clickCount: i });
    steps.push(...modifiers.map((key) => ({ type: 'keyUp', key })));
    await this.page.input(steps);
    this.page.mouse.at = { x, y };
  }

  dblclick(options = {}) {
    return this.click({ ...options, clickCount: 2 });
  }

  async tap(options = {}) {
    const { x, y } = await this.point(options);
    await this.page.input([{ type: 'tap', x, y }]);
  }

  async hover(options = {}) {
    const { x, y } = await this.point(options);
    await this.page.mouse.move(x, y);
  }

  async focus() {
    await this.page.retry(`focus on ${this.describe()}`, this.call('focus', this.strict));
  }

  async fill(text) {
    await this.page.retry(`fill ${this.describe()}`, this.call('fill', String(text), this.strict));
  }

  async type(text, options) {
    await this.focus();
    await this.page.keyboard.type(text, options);
  }

  async press(key) {
    await this.focus();
    await this.page.keyboard.press(key);
  }

  // Hands files to a file input as the user's choice: the engine reads them
  // from disk and the input fires its events.
  async setInputFiles(files) {
    await this.waitFor({ state: 'attached' });
    const list = (Array.isArray(files) ? files : [files]).map((f) => path.resolve(f));
    await this.page.target.setInputFiles(`${helpers}.resolve(${json(this.steps)})[0]`, list);
  }

  async check() {
    if (!(await this.isChecked())) await this.click();
  }

  async uncheck() {
    if (await this.isChecked()) await this.click();
  }
}

// "Shift+Tab" is Shift held while Tab is pressed; "+" alone is the key.
function splitCombo(key) {
  const parts = key.length > 1 ? key.split(/\+(?!$)/) : [key];
  return { modifiers: parts.slice(0, -1), key: parts[parts.length - 1] };
}

class Keyboard {
  constructor(page) {
    this.page = page;
  }

  async press(combo, { delay = 0 } = {}) {
    const { modifiers, key } = splitCombo(combo);
    const steps = modifiers.map((m) => ({ type: 'keyDown', key: m }));
    steps.push({ type: 'keyDown', key });
    if (delay) steps.push({ type: 'pause', ms: delay });
    steps.push({ type: 'keyUp', key }, ...modifiers.reverse().map((m) => ({ type: 'keyUp', key: m })));
    await this.page.input(steps);
  }

  down(key) { return this.page.input([{ type: 'keyDown', key }]); }
  up(key) { return this.page.input([{ type: 'keyUp', key }]); }

  async type(text, { delay = 0 } = {}) {
    for (const ch of String(text)) {
      await this.press(ch === '\n' ? 'Enter' : ch);
      if (delay) await sleep(delay);
    }
  }

  async insertText(text) {
    await this.page.run(`document.execCommand('insertText', false, ${json(String(text))})`);
  }
}

class Mouse {
  constructor(page) {
    this.page = page;
    this.at = { x: 0, y: 0 };
  }

  async move(x, y, { steps = 1 } = {}) {
    const from = this.at;
    const moves = [];
    for (let i = 1; i <= steps; i++) {
      moves.push({ type: 'move', x: from.x + ((x - from.x) * i) / steps, y: from.y + ((y - from.y) * i) / steps });
    }
    await this.page.input(moves);
    this.at = { x, y };
  }

  down({ button = 'left', clickCount = 1 } = {}) { return this.page.input([{ type: 'down', button, clickCount }]); }
  up({ button = 'left', clickCount = 1 } = {}) { return this.page.input([{ type: 'up', button, clickCount }]); }

  async click(x, y, { button = 'left', clickCount = 1, delay = 0 } = {}) {
    const steps = [{ type: 'move', x, y }];
    for (let i = 1; i <= clickCount; i++) {
      steps.push({ type: 'down', button, clickCount: i });
      if (delay) steps.push({ type: 'pause', ms: delay });
      steps.push({ type: 'up', button, clickCount: i });
    }
    await this.page.input(steps);
    this.at = { x, y };
  }

  dblclick(x, y, options = {}) {
    return this.click(x, y, { ...options, clickCount: 2 });
  }

  wheel(deltaX, deltaY) {
    return this.page.input([{ type: 'wheel', x: this.at.x, y: this.at.y, deltaX, deltaY }]);
  }
}

// The page's clock, faked from the first script on: install() and pauseAt()
// before goto(), then runFor() moves it on and runs the timers that fall due.
class Clock {
  constructor(page) {
    this.page = page;
    this.config = null;
  }

  async install({ time = Date.now() } = {}) {
    this.config = { time: new Date(time).getTime(), paused: false };
  }

  async pauseAt(time) {
    this.config = { time: new Date(time).getTime(), paused: true };
  }

  // Called by goto(): the fake clock comes before the page's scripts.
  async prepare() {
    if (!this.config || this.prepared) return;
    if (this.page.currentUrl !== 'about:blank') throw new Error('clock.install() must come before goto()');
    this.prepared = true;
    await this.page.addInitScript(callSource(installClock, this.config));
  }

  async runFor(ms) {
    await this.page.run(`window.__lumenfoldClock.runFor(${Number(ms)})`);
  }
}

module.exports = { Browser, defaultTimeout };
