'use strict';
// The browser engines the page is tested in, where each is found, and which
// of them a run uses: LUMENFOLD_BROWSERS (comma-separated names) picks some,
// else every one that is installed. A test file runs in one engine, named by
// LUMENFOLD_BROWSER (scripts/test.sh runs the suite once per engine).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

function onPath(names) {
  for (const name of names) {
    try {
      const found = execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim();
      if (found && fs.existsSync(found)) return found;
    } catch { /* try the next name */ }
  }
  return null;
}

function firstFile(paths) {
  return paths.find((p) => fs.existsSync(p)) ?? null;
}

// name -> { label, find() -> executable or null, env: the variable that overrides it }
const engines = {
  chromium: {
    label: 'Chromium',
    env: 'LUMENFOLD_CHROMIUM',
    find: () => onPath(['chromium', 'chromium-browser', 'google-chrome']),
  },
  firefox: {
    label: 'Firefox',
    env: 'LUMENFOLD_FIREFOX',
    find: () => onPath(['firefox-esr', 'firefox']),
  },
  webkit: {
    label: 'WebKitGTK',
    env: 'LUMENFOLD_WEBKIT_DRIVER',
    // The WebDriver server; it starts WebKitGTK's MiniBrowser, found beside the library.
    find: () => onPath(['WebKitWebDriver']),
  },
};

const engineNames = Object.keys(engines);

function executableOf(name) {
  const engine = engines[name];
  if (!engine) throw new Error(`unknown browser engine "${name}" (known: ${engineNames.join(', ')})`);
  return process.env[engine.env] || engine.find();
}

function miniBrowser() {
  const arch = { x64: 'x86_64', arm64: 'aarch64' }[process.arch] ?? process.arch;
  return process.env.LUMENFOLD_WEBKIT_BROWSER || firstFile([
    `/usr/lib/${arch}-linux-gnu/webkit2gtk-4.1/MiniBrowser`,
    `/usr/lib/${arch}-linux-gnu/webkit2gtk-4.0/MiniBrowser`,
    `/usr/libexec/webkit2gtk-4.1/MiniBrowser`,
  ]);
}

function isInstalled(name) {
  return executableOf(name) !== null && (name !== 'webkit' || miniBrowser() !== null);
}

// The engines a run uses, in a fixed order.
function selectedEngines() {
  const asked = (process.env.LUMENFOLD_BROWSERS || '').split(',').map((s) => s.trim().toLowerCase()).filter(Boolean);
  for (const name of asked) executableOf(name);  // refuses unknown names
  return asked.length ? engineNames.filter((n) => asked.includes(n)) : engineNames.filter(isInstalled);
}

// The engine of this test process.
function currentEngine() {
  const name = (process.env.LUMENFOLD_BROWSER || 'chromium').toLowerCase();
  executableOf(name);
  return name;
}

module.exports = { engines, engineNames, executableOf, miniBrowser, isInstalled, selectedEngines, currentEngine };

// Run as a script: prints the selected engines, one a line.
if (require.main === module) console.log(selectedEngines().join('\n'));
