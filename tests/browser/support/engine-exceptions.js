'use strict';
// What an engine's protocol cannot do for a test, by name, with the reason.
// A test that meets one says so with cannot(name) and checks what it can
// instead; nothing else in the tests knows the engine.
const { currentEngine } = require('./engines');

const exceptions = {
  downloadAddress: {
    engines: ['firefox', 'webkit'],
    reason: 'WebDriver BiDi as puppeteer-core drives it and classic WebDriver do not tell the address a download ' +
      'came from; the saved file and its name are checked instead',
  },
  touch: {
    engines: ['firefox', 'webkit'],
    reason: 'Firefox ESR\'s WebDriver BiDi has no touch emulation (emulation.setTouchOverride is an unknown ' +
      'command), and classic WebDriver in WebKitGTK has no touch input at all; the page sees no touch screen ' +
      'there, and taps are clicks',
  },
  deviceScale: {
    engines: ['webkit'],
    reason: 'WebKitGTK\'s WebDriver cannot set the device pixel ratio; pages are drawn at one device pixel per CSS pixel',
  },
  mobileViewport: {
    engines: ['firefox', 'webkit'],
    reason: 'only Chromium emulates a mobile browser\'s viewport (the page\'s viewport element and its zoom); ' +
      'elsewhere the layout viewport is the window',
  },
  fileNavigationRequest: {
    engines: ['firefox', 'webkit'],
    reason: 'Firefox\'s BiDi reports no request for a navigation to a file: address, and WebKit\'s page-side ' +
      'record of requests is gone with the document that navigates away; the link the page follows is checked instead',
  },
  dataAddressDownload: {
    engines: ['webkit'],
    reason: 'WebKitGTK\'s MiniBrowser saves no file for a download from a data address whose text holds a line ' +
      'break; the page takes that way only where links cannot download, which WebKit\'s links can',
  },
};

// Whether the engine of this run lacks the named ability. Given the test's
// context, a lacking engine says so in the test's output as well.
function cannot(name, t) {
  const exception = exceptions[name];
  if (!exception) throw new Error(`no engine exception named "${name}"`);
  const lacking = exception.engines.includes(currentEngine());
  if (lacking && t) t.diagnostic(`${currentEngine()} cannot: ${name} (${exception.reason})`);
  return lacking;
}

module.exports = { exceptions, cannot };
