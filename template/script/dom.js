// Small DOM helpers shared by every script of the page:
//   $(selector, root)          first element matching a CSS selector, or null
//   $all(selector, root)       all matching elements, as an array
//   on(target, type, fn, opt)  adds a listener; returns a function that removes it
//   delegate(root, type, selector, fn)
//                              one listener on root for events coming from inside
//                              elements matching selector: fn.call(match, event, match)
//   outerHeightWithMargins(el) the element's border-box height plus its margins
//   contentHeight(el)          the height of the element's content box
//   setContentHeight(el, px)   sets it (style height, in px, for content-box elements)
//   escapeHtml(text)           text for markup or a quoted attribute
//   afterNextPaint(fn)         runs fn once the browser has drawn what is there now
//   debounce(fn, wait, immediate)
//                              fn called once calls stop for wait ms (with immediate,
//                              at the first call of a run instead)
//   setBusy(el, busy)          the busy sign of a long step: el marked busy (class
//                              "busy", aria-busy) and the pointer shows progress
//                              while any element is busy
//   showNote(id, text, place)  a note that shows text, hidden while text is empty;
//                              the first time it has text it is made, with id and
//                              class id, as a place.tag ("div", "span") at the end
//                              of place.parent, with place.role if given
//   measurePageStep(name, fn)  fn(), timed as a User Timing measure (read by bench/)
//   startPageStep(name)        the same for a step over several tasks: returns the
//                              function that ends it
//   recordPageStep(name, ms)   a measure of a step timed by the caller
// Fades and height animations are in the effects script.

export function $(selector, root) {
  return (root || document).querySelector(selector);
}

export function $all(selector, root) {
  return Array.prototype.slice.call((root || document).querySelectorAll(selector));
}

export function on(target, type, fn, options) {
  target.addEventListener(type, fn, options);
  return function () { target.removeEventListener(type, fn, options); };
}

export function delegate(root, type, selector, fn) {
  return on(root, type, function (event) {
    const start = event.target instanceof Element ? event.target : event.target.parentElement;
    const match = start && start.closest(selector);
    if (match && root.contains(match)) fn.call(match, event, match);
  });
}

export function outerHeightWithMargins(el) {
  const style = getComputedStyle(el);
  return el.getBoundingClientRect().height + (parseFloat(style.marginTop) || 0) +
      (parseFloat(style.marginBottom) || 0);
}

export function contentHeight(el) {
  const style = getComputedStyle(el);
  return el.getBoundingClientRect().height -
      (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0) -
      (parseFloat(style.borderTopWidth) || 0) - (parseFloat(style.borderBottomWidth) || 0);
}

export function setContentHeight(el, px) {
  el.style.height = Math.max(0, px) + 'px';
}

const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeHtml(text) {
  const s = String(text);
  return /[&<>"']/.test(s) ? s.replace(/[&<>"']/g, function (c) { return htmlEscapes[c]; }) : s;
}

// A frame and a task after it, so what was changed is on screen; a timer
// stands in where frames are not drawn (a hidden tab), so fn always runs.
export function afterNextPaint(fn) {
  let done = false;
  function run() {
    if (done) return;
    done = true;
    fn();
  }
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(function () { setTimeout(run, 0); });
  setTimeout(run, 50);
}

export function debounce(func, wait, immediate) {
  let timer = null;
  return function () {
    const receiver = this;
    const args = arguments;
    const callNow = immediate && timer === null;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () {
      timer = null;
      if (!immediate) func.apply(receiver, args);
    }, wait);
    if (callNow) func.apply(receiver, args);
  };
}

export function showNote(id, text, place) {
  let note = document.getElementById(id);
  if (!note && text) {
    note = document.createElement(place.tag);
    note.id = id;
    note.className = id;
    if (place.role) note.setAttribute('role', place.role);
    place.parent.appendChild(note);
  }
  if (note) {
    note.textContent = text;
    note.hidden = !text;
  }
}

let busyElements = 0;

export function setBusy(el, busy) {
  const was = el.classList.contains('busy');
  if (was === busy) return;
  el.classList.toggle('busy', busy);
  el.setAttribute('aria-busy', busy ? 'true' : 'false');
  busyElements += busy ? 1 : -1;
  document.documentElement.classList.toggle('busy', busyElements > 0);
}

// User Timing marks change nothing the page does; where they are missing
// the steps run untimed.
export function startPageStep(name) {
  const timing = typeof performance !== 'undefined' && performance.mark && performance.measure;
  if (!timing) return function () {};
  performance.mark(name + ':start');
  return function () { performance.measure(name, name + ':start'); };
}

export function measurePageStep(name, fn) {
  const end = startPageStep(name);
  const result = fn();
  end();
  return result;
}

export function recordPageStep(name, ms) {
  if (typeof performance === 'undefined' || !performance.measure) return;
  const now = performance.now();
  try {
    performance.measure(name, { start: now - ms, end: now });
  } catch (e) {
    // Older browsers take no options here; the figure is only for benchmarks.
  }
}
