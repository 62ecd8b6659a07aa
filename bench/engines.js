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
  }

  print(title) {
    const heads = Object.entries(this.results).map(([name, r]) => `${engines[name].label} ${r.version}`);
    const labelWidth = Math.max(...this.rows.map(([label]) => label.length), 4) + 2;
    const widths = heads.map((h, i) => Math.max(h.length, ...this.rows.map(([, cells]) => cells[i].length)) + 2);
    if (title) console.log(title);
    console.log(''.padEnd(labelWidth) + heads.map((h, i) => h.padStart(widths[i])).join(''));
    for (const [label, cells] of this.rows) {
      console.log(label.padEnd(labelWidth) + cells.map((c, i) => c.padStart(widths[i])).join(''));
    }
  }
}

module.exports = { benchEngines, inEachEngine, SideBySide };
