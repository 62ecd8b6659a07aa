'use strict';
// The parts of the test driver that run inside the page, the same in every
// engine: the selector engine, the actions that only read or prepare the
// page, and the fake clock. Each function is sent as source, so it must not
// use anything from this file's scope.

// Installs window.__lumenfoldDriver once per document and returns it.
function installPageHelpers() {
  if (window.__lumenfoldDriver) return window.__lumenfoldDriver;

  const normalize = (text) => String(text).replace(/\s+/g, ' ').trim();

  // Splits "a >> text=b >> nth=1" at every ">>" outside quotes and brackets.
  function splitChain(selector) {
    const parts = [];
    let depth = 0;
    let quote = '';
    let start = 0;
    for (let i = 0; i < selector.length; i++) {
      const c = selector[i];
      if (quote) {
        if (c === '\\') i++;
        else if (c === quote) quote = '';
      } else if (c === '"' || c === "'") quote = c;
      else if (c === '(' || c === '[') depth++;
      else if (c === ')' || c === ']') depth--;
      else if (depth === 0 && c === '>' && selector[i + 1] === '>') {
        parts.push(selector.slice(start, i).trim());
        start = i + 2;
        i++;
      }
    }
    parts.push(selector.slice(start).trim());
    return parts;
  }

  function unquote(text) {
    const m = /^(["'])((?:\\.|[^\\])*)\1$/.exec(text);
    return m ? { text: m[2].replace(/\\(.)/g, '$1'), exact: true } : null;
  }

  // text="x": the whole text, trimmed; text=x: a part of it, in any case.
  function textMatcher(body) {
    const quoted = unquote(body.trim());
    if (quoted) {
      const want = normalize(quoted.text);
      return (el) => normalize(el.textContent) === want;
    }
    const want = normalize(body).toLowerCase();
    return (el) => normalize(el.textContent).toLowerCase().includes(want);
  }

  function descendantsAndSelf(root) {
    const all = root.nodeType === Node.ELEMENT_NODE ? [root] : [];
    all.push(...root.querySelectorAll('*'));
    return all.filter((el) => !['SCRIPT', 'STYLE', 'HEAD', 'TITLE', 'NOSCRIPT'].includes(el.tagName));
  }

  // The smallest elements whose text matches, as a reader points at text.
  function byText(root, body) {
    const matches = textMatcher(body);
    const found = descendantsAndSelf(root).filter(matches);
    const set = new Set(found);
    return found.filter((el) => !Array.from(el.children).some((child) => set.has(child)));
  }

  // CSS with the :text-is("...") and :has-text("...") filters at its end.
  function byCss(root, selector) {
    const filters = [];
    const css = selector.replace(/:(text-is|has-text)\((["'])((?:\\.|[^\\])*?)\2\)/g, (all, kind, q, body) => {
      const text = normalize(body.replace(/\\(.)/g, '$1'));
      filters.push(kind === 'text-is' ? (el) => normalize(el.textContent) === text
        : (el) => normalize(el.textContent).toLowerCase().includes(text.toLowerCase()));
      return '';
    });
    const list = Array.from(root.querySelectorAll(/(^|[\s>+~])$/.test(css) ? `${css}*` : css));
    return list.filter((el) => filters.every((f) => f(el)));
  }

  function inOrder(elements) {
    const unique = Array.from(new Set(elements));
    return unique.sort((a, b) => (a === b ? 0 : a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  }

  function pick(list, index) {
    const i = index < 0 ? list.length + index : index;
    return list[i] ? [list[i]] : [];
  }

  function queryChain(roots, selector) {
    let current = roots;
    for (const part of splitChain(selector)) {
      const nth = /^nth=(-?\d+)$/.exec(part);
      if (nth) { current = pick(current, Number(nth[1])); continue; }
      let engine = (root) => byCss(root, part);
      if (part.startsWith('text=')) engine = (root) => byText(root, part.slice(5));
      else if (part.startsWith('css=')) engine = (root) => byCss(root, part.slice(4));
      current = inOrder(current.flatMap(engine));
    }
    return current;
  }

  // A locator is a list of steps: { selector }, { nth }, { has: steps }, { hasText }.
  function resolve(steps, roots = [document]) {
    let current = roots;
    for (const step of steps) {
      if (step.selector !== undefined) current = queryChain(current, step.selector);
      else if (step.nth !== undefined) current = pick(current, step.nth);
      else if (step.has) current = current.filter((el) => resolve(step.has, [el]).length > 0);
      else if (step.hasText !== undefined) {
        const want = normalize(step.hasText).toLowerCase();
        current = current.filter((el) => normalize(el.textContent).toLowerCase().includes(want));
      }
    }
    return current;
  }

  function isVisible(el) {
    const rect = el.getBoundingClientRect();
    return rect.width > 0 && rect.height > 0 && getComputedStyle(el).visibility !== 'hidden';
  }

  // The one element of a locator; strict locators refuse several.
  function single(steps, strict) {
    const found = resolve(steps);
    if (found.length === 0) return { missing: 'no element matches' };
    if (strict && found.length > 1) throw new Error(`strict mode: ${found.length} elements match`);
    return { el: found[0] };
  }

  function isEnabled(el) {
    return !(el.disabled || el.closest('fieldset[disabled]'));
  }

  function box(el) {
    const r = el.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }

  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

  // Where a click lands: the element scrolled into view only when needed,
  // visible, enabled, not moving and not covered (force skips the checks).
  async function actionPoint(steps, { strict, force, position, needEnabled = true }) {
    const { el, missing } = single(steps, strict);
    if (!el) return { retry: missing };
    if (!force && !isVisible(el)) return { retry: 'element is not visible' };
    if (!force && needEnabled && !isEnabled(el)) return { retry: 'element is disabled' };
    const pointIn = (r) => (position ? { x: r.x + position.x, y: r.y + position.y }
      : { x: r.x + r.width / 2, y: r.y + r.height / 2 });
    const hits = (p) => {
      const hit = document.elementFromPoint(p.x, p.y);
      return hit !== null && (hit === el || el.contains(hit));
    };
    let point = pointIn(el.getBoundingClientRect());
    if (!hits(point)) {
      el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
      point = pointIn(el.getBoundingClientRect());
    }
    if (!force) {
      const before = box(el);
      await frame();
      await frame();
      const after = box(el);
      if (before.x !== after.x || before.y !== after.y || before.width !== after.width || before.height !== after.height) {
        return { retry: 'element is moving' };
      }
      point = pointIn(el.getBoundingClientRect());
      if (!hits(point)) {
        const hit = document.elementFromPoint(point.x, point.y);
        return { retry: `another element would receive the click: ${hit ? hit.outerHTML.slice(0, 80) : 'none'}` };
      }
    }
    return { x: point.x, y: point.y };
  }

  // Fills a text field as typing would: everything selected, then replaced
  // by the text in one input event.
  function fill(steps, value, strict) {
    const { el, missing } = single(steps, strict);
    if (!el) return { retry: missing };
    if (!isVisible(el)) return { retry: 'element is not visible' };
    if (!isEnabled(el) || el.readOnly) return { retry: 'element is not editable' };
    el.focus();
    if (typeof el.select === 'function') el.select();
    else document.getSelection().selectAllChildren(el);
    const done = value === '' ? document.execCommand('delete') : document.execCommand('insertText', false, value);
    if (!done || (el.value !== undefined && el.value !== value)) {
      el.value = value;
      el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: value }));
    }
    return {};
  }

  function focus(steps, strict) {
    const { el, missing } = single(steps, strict);
    if (!el) return { retry: missing };
    el.focus();
    return {};
  }

  // Reads one element; retry while it does not exist yet.
  function read(steps, strict, what, name) {
    const { el, missing } = single(steps, strict);
    if (!el) return { retry: missing };
    switch (what) {
      case 'textContent': return { value: el.textContent };
      case 'innerText': return { value: el.innerText };
      case 'innerHTML': return { value: el.innerHTML };
      case 'attribute': return { value: el.getAttribute(name) };
      case 'inputValue': return { value: el.value };
      case 'checked': return { value: !!el.checked };
      case 'enabled': return { value: isEnabled(el) };
      default: throw new Error(`unknown read ${what}`);
    }
  }

  function allTexts(steps, what) {
    return resolve(steps).map((el) => (what === 'innerText' ? el.innerText : el.textContent));
  }

  // Checks that need no element (visibility, box) answer for the first match.
  function state(steps, strict) {
    const found = resolve(steps);
    if (strict && found.length > 1) throw new Error(`strict mode: ${found.length} elements match`);
    const el = found[0];
    return { count: found.length, visible: !!el && isVisible(el), box: el && isVisible(el) ? box(el) : null };
  }

  window.__lumenfoldDriver = { resolve, actionPoint, fill, focus, read, allTexts, state };
  return window.__lumenfoldDriver;
}

// Fake timers, installed before the page's own scripts: Date, performance.now
// and the timer functions follow a clock that only the test moves on.
//   config: { time (ms since 1970), paused }
function installClock(config) {
  const realSetTimeout = window.setTimeout.bind(window);
  const RealDate = window.Date;
  const realNow = performance.now.bind(performance);
  const perfBase = realNow();
  const installed = config.time;
  let now = config.time;
  if (!config.paused) {
    // Only the time is moved; timers run as usual.
    const offset = config.time - RealDate.now();
    const current = () => RealDate.now() + offset;
    window.Date = makeDate(current);
    window.__lumenfoldClock = { runFor: () => { throw new Error('the clock runs by itself: pause it first'); } };
    return;
  }
  const timers = new Map();
  let nextId = 1;
  let sequence = 0;

  function makeDate(current) {
    function FakeDate(...args) {
      if (!new.target) return new RealDate(current()).toString();
      return args.length ? new RealDate(...args) : new RealDate(current());
    }
    FakeDate.prototype = RealDate.prototype;
    FakeDate.now = () => current();
    FakeDate.parse = RealDate.parse;
    FakeDate.UTC = RealDate.UTC;
    return FakeDate;
  }

  function add(callback, delay, args, repeat) {
    const id = nextId++;
    const wait = Math.max(0, Number(delay) || 0);
    const fn = typeof callback === 'function' ? callback : new Function(String(callback));  // eslint-disable-line no-new-func
    timers.set(id, { at: now + wait, fn, args, every: repeat ? Math.max(1, wait) : 0, order: sequence++ });
    return id;
  }
  window.setTimeout = (callback, delay, ...args) => add(callback, delay, args, false);
  window.setInterval = (callback, delay, ...args) => add(callback, delay, args, true);
  window.clearTimeout = (id) => { timers.delete(id); };
  window.clearInterval = (id) => { timers.delete(id); };
  window.Date = makeDate(() => now);
  performance.now = () => perfBase + (now - installed);

  function nextDue(limit) {
    let found = null;
    for (const [id, t] of timers) {
      if (t.at <= limit && (!found || t.at < found[1].at || (t.at === found[1].at && t.order < found[1].order))) found = [id, t];
    }
    return found;
  }

  // Runs every timer due within ms, in time order, letting the page's own
  // tasks and promises settle after each, as between real timer tasks.
  async function runFor(ms) {
    const until = now + ms;
    for (let due = nextDue(until); due; due = nextDue(until)) {
      const [id, timer] = due;
      now = Math.max(now, timer.at);
      if (timer.every) {
        timer.at += timer.every;
        timer.order = sequence++;
      } else {
        timers.delete(id);
      }
      try {
        timer.fn.apply(window, timer.args);
      } catch (e) {
        realSetTimeout(() => { throw e; });
      }
      await new Promise((resolve) => realSetTimeout(resolve, 0));
    }
    now = until;
  }
  window.__lumenfoldClock = { runFor, now: () => now };
}

// Makes navigator.userAgent read as the given text.
function overrideUserAgent(userAgent) {
  Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => userAgent, configurable: true });
}

// For engines whose protocol reports neither page errors nor requests:
// uncaught errors, rejections and every address the page loads (as the
// resource timing lists it) are kept until the driver collects them.
function recordPageEvents() {
  const errors = [];
  const requests = [];
  window.__lumenfoldErrors = errors;
  window.__lumenfoldRequests = requests;
  window.addEventListener('error', (e) => {
    errors.push({ message: e.message, stack: e.error && e.error.stack ? String(e.error.stack) : '' });
  });
  window.addEventListener('unhandledrejection', (e) => {
    const reason = e.reason;
    errors.push({ message: reason && reason.message ? reason.message : String(reason), stack: reason && reason.stack ? String(reason.stack) : '' });
  });
  // Navigations, to other documents too, where the engine has the Navigation API.
  if (window.navigation && typeof window.navigation.addEventListener === 'function') {
    window.navigation.addEventListener('navigate', (e) => { requests.push(e.destination.url); });
  }
  if (typeof PerformanceObserver === 'function') {
    new PerformanceObserver((list) => { for (const entry of list.getEntries()) requests.push(entry.name); })
      .observe({ type: 'resource', buffered: true });
  }
}

// A call of one of these functions, as page source.
function callSource(fn, ...args) {
  return `(${fn.toString()})(${args.map((a) => (a === undefined ? 'undefined' : JSON.stringify(a))).join(', ')})`;
}

module.exports = { installPageHelpers, installClock, overrideUserAgent, recordPageEvents, callSource };
