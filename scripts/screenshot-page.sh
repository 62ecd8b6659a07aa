#!/usr/bin/env bash
# PNGs of the viewer page for review, one per browser engine: the worked
# example snapshot (C:/Data with "A b" and Pics, file links on), its Pics
# branch open in the tree.
#   scripts/screenshot-page.sh [OUT.png]      (default: worked-example.png)
# writes OUT-chromium.png, OUT-firefox.png and OUT-webkit.png. BUILD_DIR picks
# the build whose template is used (default build/); LUMENFOLD_BROWSERS the
# engines (default every one installed); SIZE (WIDTHxHEIGHT, default 1100x520)
# and SCHEME (light or dark, default light) choose the window and the colour
# scheme the browser asks for. A size below 700 wide is taken as a phone:
# touch, three device pixels per CSS pixel.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
out=$(realpath -m "${1:-worked-example.png}")

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lumenfold_template >/dev/null

cd "$here/tests/browser"
LUMENFOLD_BUILD_DIR="$build" OUT="$out" SIZE="${SIZE:-1100x520}" SCHEME="${SCHEME:-light}" node - <<'JS'
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { writePage, workedExample } = require('./support/handmade-page');
const { openPage } = require('./support/viewer');
const { launchBrowser } = require('./support/browser');
const { selectedEngines } = require('./support/engines');

(async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-screenshot-'));
  const file = writePage(path.join(dir, 'worked-example.html'), workedExample(),
    { title: '快照 C:\\Data', linkFiles: true, linkRoot: 'C:/Data/', linkProtocol: 'file://' });
  const [width, height] = process.env.SIZE.split('x').map(Number);
  const phone = width < 700 ? { touch: true, scale: 3, mobile: true } : {};
  try {
    for (const engine of selectedEngines()) {
      const browser = await launchBrowser({ engine });
      try {
        const page = await openPage(browser, file, { viewport: { width, height }, colorScheme: process.env.SCHEME, ...phone });
        await page.click('#list_files a.folder_link >> text=Pics');
        await page.waitForFunction(() => document.getAnimations().length === 0);
        await page.mouse.move(0, 0);
        const out = process.env.OUT.replace(/(\.png)?$/i, `-${engine}.png`);
        await page.screenshot({ path: out });
        console.log(out);
      } finally {
        await browser.close();
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
JS
