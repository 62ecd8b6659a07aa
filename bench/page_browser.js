'use strict';
// What the page benchmarks share: the browser engines they run in (through
// the tests' driver; the JS heap is told by Chromium only) and their figures
// side by side, opening a page with its start-up time (once, or taking turns
// with other pages over several runs), the timing of an action until the next
// frame or until its first rows are painted, and the references measured in
// the same page and run.
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const { benchEngines, inEachEngine, Figures, SideBySide } = require('./engines');

// Opens the page file in a fresh context of 1400 x 900; startUp is the
// milliseconds from navigation to the first frame after the ready handler,
// records those until the document is read (its scripts run: for a
// snapshot, mostly its records), handlers those the ready handlers take (the
// viewer's own start-up).
async function openTimed(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      setTimeout(() => requestAnimationFrame(() => setTimeout(() => { window.benchShown = performance.now(); })));
    });
  });
  await page.goto(pathToFileURL(file).href, { timeout: 300000 });
  await page.waitForFunction(() => window.benchShown !== undefined, null, { timeout: 300000 });
  const times = await page.evaluate(() => {
    const navigation = performance.getEntriesByType('navigation')[0];
    return { startUp: window.benchShown, records: navigation.domContentLoadedEventStart,
      handlers: navigation.domContentLoadedEventEnd - navigation.domContentLoadedEventStart };
  });
  return { page, context, ...times };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Opens each of pages ({ name: file }) runs times, in turn, the order
// reversed every other round so that a change in the machine's load falls on
// each alike. Returns per name the medians of openTimed's times and every
// start-up seen.
async function startUpRuns(browser, pages, runs) {
  const seen = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  for (let round = 0; round < runs; round++) {
    const names = Object.keys(pages);
    for (const name of round % 2 ? names.reverse() : names) {
      const { context, startUp, records, handlers } = await openTimed(browser, pages[name]);
      await context.close();
      seen[name].push({ startUp, records, handlers });
    }
  }
  return Object.fromEntries(Object.entries(seen).map(([name, list]) => [name, {
    startUp: median(list.map((t) => t.startUp)), records: median(list.map((t) => t.records)),
    handlers: median(list.map((t) => t.handlers)), all: list.map((t) => t.startUp),
  }]));
}

// Actions for the timers below (function body source, given arg): a click on
// the element of a selector, and on the tree's folder of a title.
const clickSelector = `document.querySelector(arg).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
const clickTreeTitle = `const link = [...document.querySelectorAll('#treeview a.dynatree-title')].find((a) => a.textContent === arg);
  link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;

// A click on the listing's column heading of a text (arg), and whether the
// table has been sorted anew since (its heading's sort class changed): by
// the heading's text, not its place, as views differ in their columns, and
// by any direction, as the reader's last sort carries over from folder to folder.
const findHeading = "[...document.querySelectorAll('#files thead th')].find((th) => th.textContent === arg)";
const clickHeading = `const th = ${findHeading}; window.benchHeadingClass = th.className;
  th.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`;
const headingSortedAgain = `((th) => th.className !== window.benchHeadingClass && /headerSort(Up|Down)/.test(th.className))(${findHeading})`;

// Runs action (function body source, given arg) in the page; returns the
// milliseconds until the next frame is drawn.
async function timeUntilNextFrame(page, action, arg) {
  return page.evaluate(async ([source, a]) => {
    const act = new Function('arg', source);  // eslint-disable-line no-new-func
    const start = performance.now();
    act(a);
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - start;
  }, [action, arg]);
}

// Runs action (function body source, given arg) in the page, then waits frame
// by frame until done (an expression's source) holds, and one frame more for
// the paint. Returns the milliseconds from the action to that paint.
async function timeUntilPainted(page, action, done, arg) {
  return page.evaluate(async ([actionSource, doneSource, a]) => {
    const act = new Function('arg', actionSource);  // eslint-disable-line no-new-func
    const isDone = new Function('arg', `return (${doneSource});`);  // eslint-disable-line no-new-func
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const start = performance.now();
    act(a);
    for (let waited = 0; !isDone(a); waited++) {
      if (waited > 20000) throw new Error(`never done: ${doneSource}`);
      await frame();
    }
    await frame();
    return performance.now() - start;
  }, [action, done, arg]);
}

// Scrolls the list area through its whole height in steps of one view for
// the given time; returns the frames a second and the longest frame.
async function scrollFrames(page, ms) {
  return page.evaluate(async (duration) => {
    const area = document.getElementById('list_files');
    const frames = [];
    const start = performance.now();
    let last = start;
    area.scrollTop = 0;
    while (performance.now() - start < duration) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = performance.now();
      frames.push(now - last);
      last = now;
      area.scrollTop = (area.scrollTop + area.clientHeight * 3) % Math.max(1, area.scrollHeight - area.clientHeight);
    }
    const total = frames.reduce((a, b) => a + b, 0);
    return { fps: frames.length / (total / 1000), longest: Math.max(...frames), rowsDrawn: document.querySelectorAll('#files tbody tr').length };
  }, ms);
}

// The JS heap after a garbage collection, or null where the engine does not tell it.
async function heapMB(page) {
  const bytes = await page.heapSize();
  return bytes === null ? null : bytes / (1024 * 1024);
}

// The memory of the tab, as the system sees it: of the processes this
// benchmark started (the browser's, with its tabs), the one holding the
// most, resident now and at its peak, in MB; null where /proc is missing.
// Each engine keeps a page in a process of its own, and a big snapshot's
// page is by far the largest.
function tabMemoryMB() {
  const status = (pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    } catch (e) {
      return '';
    }
  };
  const field = (text, name) => Number((new RegExp(`^${name}:\\s*(\\d+)`, 'm').exec(text) || [0, 0])[1]) / 1024;
  let pids;
  try {
    pids = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  } catch (e) {
    return null;
  }
  const parentOf = new Map(pids.map((pid) => [pid, (/^PPid:\s*(\d+)/m.exec(status(pid)) || [0, ''])[1]]));
  const ours = (pid) => {
    for (let at = pid, steps = 0; at && at !== '0' && steps < 50; at = parentOf.get(at), steps++) {
      if (at === String(process.pid)) return true;
    }
    return false;
  };
  let largest = null;
  for (const pid of pids) {
    if (pid === String(process.pid) || !ours(pid)) continue;
    const text = status(pid);
    const resident = field(text, 'VmRSS');
    if (largest === null || resident > largest.resident) largest = { resident, peak: field(text, 'VmHWM') };
  }
  return largest;
}

function formatMB(value) {
  return value === null ? 'not told by this engine' : `${value.toFixed(0)} MB`;
}

// The references: building and painting one table of 100 rows like a
// listing's, and sorting 100,000 numbers, in the page under test.
async function references(page) {
  return page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const holder = document.createElement('div');
    holder.style.cssText = 'position:absolute;left:0;top:0;width:800px;height:600px;overflow:auto';
    document.body.appendChild(holder);
    let best = Infinity;
    for (let run = 0; run < 5; run++) {
      await frame();
      const start = performance.now();
      let html = '<table class="tablesorter"><thead><tr><th>Name</th><th>Size</th><th>Modified</th></tr></thead><tbody>';
      for (let i = 0; i < 100; i++) {
        html += `<tr><td><span class="file">file_${i}_${run}.dat</span></td><td class="size" data-sort="${i * 977}">${i} KB</td>` +
            `<td class="date" data-sort="${1600000000 + i}">${new Date((1600000000 + i) * 1000).toLocaleString()}</td></tr>\n`;
      }
      holder.innerHTML = html + '</tbody></table>';
      await frame();
      best = Math.min(best, performance.now() - start);
    }
    holder.remove();
    const numbers = Array.from({ length: 100000 }, (_, i) => (i * 7919) % 100003);
    let sortBest = Infinity;
    for (let run = 0; run < 5; run++) {
      const copy = numbers.slice();
      const start = performance.now();
      copy.sort((a, b) => a - b);
      sortBest = Math.min(sortBest, performance.now() - start);
    }
    return { table100: best, sort100k: sortBest };
  });
}

function formatMs(value) {
  return `${value.toFixed(0).padStart(6)} ms`;
}

module.exports = {
  benchEngines, inEachEngine, Figures, SideBySide, openTimed, startUpRuns, median, clickSelector, clickTreeTitle, clickHeading,
  headingSortedAgain, timeUntilNextFrame, timeUntilPainted,
  scrollFrames, heapMB, tabMemoryMB, references, formatMs, formatMB,
};
