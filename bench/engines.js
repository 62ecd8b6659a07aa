'use strict';
// The browser engines a page benchmark runs in, and its output side by side.
//   --engine=NAME[,NAME...]   chromium, firefox, webkit (default: LUMENFOLD_BROWSERS,
//                             else every one installed)
// Each engine is started in turn, so they never measure against each other.
const { engines, selectedEngines } = require('../tests/browser/support/engines');
const { launchBrowser } = require('../tests/browser/support/browser');

// Splits the engine option off the arguments.
function benchEngines(argv) {
  const rest = [];
  let names = null;
  for (const arg of argv) {
    const m = /^--engines?=(.*)$/.exec(arg);
    if (m) names = m[1];
    else rest.push(arg);
  }
  if (names !== null) process.env.LUMENFOLD_BROWSERS = names;
  return { engines: selectedEngines(), rest };
}

// Runs measure(browser, engine) in each engine, one browser at a time.
async function inEachEngine(names, measure) {
  const results = {};
  for (const engine of names) {
    const browser = await launchBrowser({ engine });
    try {
      results[engine] = { version: browser.version, value: await measure(browser, engine) };
    } finally {
      await browser.close();
    }
  }
  return results;
}

// What one engine measured, in the order it is to be read: label -> text,
// and headings between the groups. A benchmark whose rows depend on what it
// found (counts in the labels) fills one per engine and prints them together.
class Figures {
  constructor() {
    this.rows = new Map();
  }

  add(label, text) {
    this.rows.set(label, text === null || text === undefined ? '-' : String(text));
    return this;
  }

  heading(label) {
    this.rows.set(label, null);
    return this;
  }
}

// A table of measurements: one row per label, one column per engine.
class SideBySide {
  constructor(results) {
    this.results = results;
    this.rows = [];
  }

  // text(value of one engine) -> the cell; engines without a result show "-".
  row(label, text) {
    this.rows.push([label, Object.values(this.results).map((r) => {
      const cell = text(r.value);
      return cell === null || cell === undefined ? '-' : String(cell);
    })]);
    return this;
  }

  // A line of its own between groups of rows.
  heading(label) {
    this.rows.push([label, null]);
    return this;
  }

  // Every row of the Figures that figures(value of one engine) gives, in the
  // order the engines told them; an engine that lacks a row shows "-".
  figures(figures) {
    const perEngine = Object.values(this.results).map((r) => figures(r.value));
    const labels = [];
    for (const f of perEngine) for (const label of f.rows.keys()) if (!labels.includes(label)) labels.push(label);
    for (const label of labels) {
      const isHeading = perEngine.every((f) => !f.rows.has(label) || f.rows.get(label) === null);
      if (isHeading) this.heading(label);
      else this.rows.push([label, perEngine.map((f) => f.rows.get(label) ?? '-')]);
    }
    return this;
  }

  print(title) {
    const heads = Object.entries(this.results).map(([name, r]) => `${engines[name].label} ${r.version}`);
    const cellRows = this.rows.filter(([, cells]) => cells !== null);
    const labelWidth = Math.max(...cellRows.map(([label]) => label.length), 4) + 2;
    const widths = heads.map((h, i) => Math.max(h.length, ...cellRows.map(([, cells]) => cells[i].length)) + 2);
    if (title) console.log(title);
    console.log(''.padEnd(labelWidth) + heads.map((h, i) => h.padStart(widths[i])).join(''));
    for (const [label, cells] of this.rows) {
      if (cells === null) console.log(label);
      else console.log(label.padEnd(labelWidth) + cells.map((c, i) => c.padStart(widths[i])).join(''));
    }
  }
}

module.exports = { benchEngines, inEachEngine, Figures, SideBySide };
