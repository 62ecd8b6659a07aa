'use strict';
// Starts Debian's Chromium headless through playwright-core, the way every
// page test needs it: no network, no first-run work, a fresh profile.
const { chromium } = require('playwright-core');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

function findChromium() {
  if (process.env.LUMENFOLD_CHROMIUM) return process.env.LUMENFOLD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found && fs.existsSync(found)) return found;
    } catch { /* try the next name */ }
  }
  throw new Error('No Chromium found on PATH (set LUMENFOLD_CHROMIUM)');
}

async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
}

module.exports = { launchBrowser, findChromium };
