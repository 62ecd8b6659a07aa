'use strict';
// Starts a browser engine for the page tests, behind the one driver API of
// driver.js: Chromium and Firefox through puppeteer-core, WebKitGTK through
// its WebDriver server. No network, no first-run work, a fresh profile.
const { Browser } = require('./driver');
const { currentEngine, executableOf } = require('./engines');

// engine: "chromium", "firefox" or "webkit"; default the one of this test run.
async function launchBrowser({ engine = currentEngine() } = {}) {
  const executable = executableOf(engine);
  if (!executable) throw new Error(`${engine} is not installed (scripts/setup.sh installs it)`);
  const launch = engine === 'webkit' ? require('./engine-webkit').launchWebKit : require('./engine-puppeteer').launchPuppeteer;
  return new Browser(await launch(engine, executable));
}

module.exports = { launchBrowser };
