'use strict';
// WebKitGTK over classic WebDriver, behind the engine interface of driver.js
// (see engine-puppeteer.js). WebKitWebDriver starts one MiniBrowser on a
// private virtual display; each page is one of its windows. What classic
// WebDriver lacks is made up in the page:
// scripts that must run first (and the recorder of page errors and requests)
// go into a copy of the page file, see page-copy.js.
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { DownloadFolder } = require('./engine-downloads');
const { miniBrowser } = require('./engines');
const { recordPageEvents, callSource } = require('./driver-in-page');
const { copyOwner, storageClearer, withScriptsBlocked, withScriptsFirst } = require('./page-copy');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Key names as the tests write them, to WebDriver's key codes.
const keyCodes = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Pause: '\uE00B', Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016',
  Delete: '\uE017', Meta: '\uE03D', Space: ' ',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xE031 + i)])),
};
const buttons = { left: 0, middle: 1, right: 2 };
const doubleClickTime = 500;  // GTK's default is 400 ms

function keyValue(key) {
  if (keyCodes[key]) return keyCodes[key];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver key for "${key}"`);
}

// WebKitGTK tells pages the language of its process's locale, which must
// exist: the locale of a language tag (zh-CN: zh_CN.UTF-8) is compiled from
// the system's locale sources into the browser's home, so that nothing of
// the system changes.
function localeEnvironment(home, language) {
  const name = `${language.replace('-', '_')}.UTF-8`;
  const folder = path.join(home, 'locales');
  if (!fs.existsSync(path.join(folder, name))) {
    fs.mkdirSync(folder, { recursive: true });
    const made = spawnSync('localedef', ['-i', language.replace('-', '_'), '-f', 'UTF-8', path.join(folder, name)], { encoding: 'utf8' });
    // localedef warns of (and exits 1 over) details of the sources that do not matter here.
    if (!fs.existsSync(path.join(folder, name))) throw new Error(`no locale for ${language}: ${made.stderr || made.error}`);
  }
  return { LOCPATH: folder, LC_ALL: name, LANG: name, LANGUAGE: '' };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A virtual display of its own: Xvfb tells the number it took.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let text = '';
    let errors = '';
    xvfb.stderr.on('data', (d) => { errors += d; });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors.slice(-400)}`)));
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, stop: () => xvfb.kill() });
    });
  });
}

class WebDriverError extends Error {
  constructor(error, message) {
    super(`${error}: ${message}`);
    this.error = error;
  }
}

// One WebDriver server and its commands, over plain HTTP without time limits
// (a command on a page of a million files may take minutes on a busy machine).
class Server {
  constructor(port) {
    this.port = port;
    this.agent = new http.Agent({ keepAlive: true });
  }

  send(method, url, body) {
    const data = body ? Buffer.from(JSON.stringify(body), 'utf8') : null;
    return new Promise((resolve, reject) => {
      const request = http.request({
        host: '127.0.0.1', port: this.port, path: url, method, agent: this.agent,
        headers: data ? { 'content-type': 'application/json; charset=utf-8', 'content-length': data.length } : {},
      }, (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('error', reject);
        response.on('end', () => {
          let reply;
          try {
            reply = JSON.parse(Buffer.concat(chunks).toString('utf8'));
          } catch (e) {
            reject(new Error(`WebKitWebDriver answered ${method} ${url} with no JSON (${response.statusCode})`));
            return;
          }
          if (response.statusCode >= 400) reject(new WebDriverError(reply.value?.error ?? response.statusCode, reply.value?.message ?? ''));
          else resolve(reply.value);
        });
      });
      request.on('error', (e) => reject(new Error(`WebKitWebDriver ${method} ${url}: ${e.message}`)));
      if (data) request.write(data);
      request.end();
    });
  }
}

async function launchWebKit(engine, executablePath) {
  const browserBinary = miniBrowser();
  if (!browserBinary) throw new Error('WebKitGTK\'s MiniBrowser is not installed (scripts/setup.sh installs it)');
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-webkit-'));
  const downloads = new DownloadFolder(path.join(home, 'Downloads'));
  // GLib takes the download folder from the user's folder list.
  fs.mkdirSync(path.join(home, '.config'));
  fs.writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads.dir}"\n`);
  // The browser's toolbar shrunk to nothing, so that its window can be as narrow as a phone.
  fs.mkdirSync(path.join(home, '.config', 'gtk-3.0'));
  fs.writeFileSync(path.join(home, '.config', 'gtk-3.0', 'gtk.css'),
    '* { font-size: 1px; padding: 0; margin: 0; min-width: 0; min-height: 0; border-width: 0; -gtk-icon-style: symbolic; }\n' +
    'image { -gtk-icon-transform: scale(0.01); }\n');
  const screen = await startDisplay();
  const env = { ...process.env, DISPLAY: screen.display, HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_DATA_HOME: path.join(home, '.local/share'), GTK_A11Y: 'none', NO_AT_BRIDGE: '1', WAYLAND_DISPLAY: '',
    MESA_SHADER_CACHE_DISABLE: 'true' };
  // MiniBrowser takes the colour scheme and its languages (from its locale)
  // at its start: one runs per scheme and language asked for.
  const browsers = {};
  const browserFor = (scheme, language) => {
    browsers[`${scheme} ${language}`] ??= startMiniBrowser(executablePath, browserBinary,
      { ...env, ...localeEnvironment(home, language) }, scheme);
    return browsers[`${scheme} ${language}`];
  };
  let version;
  try {
    ({ version } = await (await browserFor('light', 'en-US')).theSession());
  } catch (e) {
    screen.stop();
    throw e;
  }

  return {
    engine,
    version,
    downloads,
    async newContext({ colorScheme = 'light', language = 'en-US' }) {
      const targets = [];
      return {
        async newTarget(handlers) {
          const s = await (await browserFor(colorScheme, language)).theSession();
          const target = new Target(s, await s.openWindow(), handlers);
          targets.push(target);
          return target;
        },
        async close() {
          await Promise.all(targets.map((t) => t.close()));
        },
      };
    },
    async close() {
      await Promise.all(Object.values(browsers).map(async (b) => (await b).close()));
      screen.stop();
      // The browser's last processes may still be writing there for a moment.
      for (let tries = 0; ; tries++) {
        try {
          fs.rmSync(home, { recursive: true, force: true });
          break;
        } catch (e) {
          if (tries === 20) throw e;
          await sleep(100);
        }
      }
    },
  };
}

// One WebDriver server with its MiniBrowser. The server holds one session at
// a time: one MiniBrowser, whose windows are the pages of every context.
async function startMiniBrowser(executablePath, browserBinary, env, scheme) {
  const port = await freePort();
  const driver = spawn(executablePath, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'], env });
  let driverLog = '';
  driver.stderr.on('data', (d) => { driverLog = (driverLog + d).slice(-2000); });
  const server = new Server(port);
  for (let tries = 0; ; tries++) {
    try {
      await server.send('GET', '/status');
      break;
    } catch (e) {
      if (tries > 200 || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${e.message} ${driverLog}`);
      await sleep(25);
    }
  }
  let session = null;
  return {
    async theSession() {
      if (session && !session.closed) return session;
      const created = await server.send('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: browserBinary, args: ['--automation', ...(scheme === 'dark' ? ['--dark-mode'] : [])] },
            unhandledPromptBehavior: 'ignore',
            pageLoadStrategy: 'normal',
          },
        },
      });
      session = new Session(server, created.sessionId, created.capabilities.browserVersion);
      await session.send('POST', '/timeouts', { script: 600000, pageLoad: 600000, implicit: 0 });
      session.spare = await session.send('GET', '/window');
      session.open.add(session.spare);
      return session;
    },
    async close() {
      if (session) await session.close();
      const ended = new Promise((resolve) => (driver.exitCode !== null ? resolve() : driver.once('exit', resolve)));
      driver.kill();
      await Promise.race([ended, sleep(5000)]);
    },
  };
}

class Session {
  constructor(server, id, version) {
    this.server = server;
    this.id = id;
    this.version = version;
    this.closed = false;
    this.current = null;  // the window commands go to
    this.spare = null;  // an open window no page uses
    this.open = new Set();  // every open window
    this.queue = Promise.resolve();
  }

  send(method, url, body) {
    return this.server.send(method, `/session/${this.id}${url}`, body);
  }

  // Commands one at a time, each in its page's window.
  inWindow(handle, method, url, body) {
    const run = async () => {
      if (this.current !== handle) {
        await this.send('POST', '/window', { handle });
        this.current = handle;
      }
      return this.send(method, url, body);
    };
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => {});
    return result;
  }

  // New windows are opened from one that is open.
  async openWindow() {
    let handle = this.spare;
    if (handle) this.spare = null;
    else handle = (await this.inWindow(this.open.values().next().value, 'POST', '/window/new', { type: 'window' })).handle;
    this.open.add(handle);
    return handle;
  }

  // The last window stays open, as closing it would end the session.
  async closeWindow(handle) {
    if (this.open.size === 1) {
      await this.inWindow(handle, 'POST', '/url', { url: 'about:blank' }).catch(() => {});
      this.spare = handle;
    } else {
      await this.inWindow(handle, 'DELETE', '/window').catch(() => {});
      if (this.current === handle) this.current = null;
      this.open.delete(handle);
    }
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.server.send('DELETE', `/session/${this.id}`).catch(() => {});
  }
}

// One page, in one MiniBrowser window.
class Target {
  constructor(session, handle, handlers) {
    this.session = session;
    this.handle = handle;
    this.handlers = handlers;
    this.initScripts = [callSource(recordPageEvents)];
    this.copies = [];
    this.owner = copyOwner();
    this.chrome = null;  // the window's height and width beyond the page's
  }

  send(method, url, body) {
    return this.session.inWindow(this.handle, method, url, body);
  }

  addInitScript(source) {
    this.initScripts.push(source);
  }

  async goto(url) {
    let address = url;
    if (url.startsWith('file:')) {
      // The windows of one session share the local storage that other
      // engines keep per context: a new window's first page starts it
      // empty, cleared by a page of its own beside it (not by the page's
      // copy, which would clear it again when the page reloads itself).
      if (!this.storageCleared && this.handlers.javaScriptEnabled) {
        const clearer = storageClearer(url, this.owner);
        this.copies.push(clearer);
        await this.send('POST', '/url', { url: clearer.url });
      }
      this.storageCleared = true;
      const copy = this.handlers.javaScriptEnabled ? withScriptsFirst(url, this.initScripts, this.owner)
        : withScriptsBlocked(url, this.owner);
      this.copies.push(copy);
      address = copy.url;
    }
    await this.send('POST', '/url', { url: address });
  }

  async evaluate(expression) {
    try {
      return await this.send('POST', '/execute/sync', { script: `return (${expression});`, args: [] });
    } catch (e) {
      if (e.error === 'unexpected alert open') {
        await this.reportDialog();
        return this.evaluate(expression);
      }
      throw e;
    }
  }

  // A dialog the page opened is handed to the driver, which answers it.
  async reportDialog() {
    let message;
    try {
      message = await this.send('GET', '/alert/text');
    } catch (e) {
      if (e.error === 'no such alert') return;
      throw e;
    }
    const answered = this.handlers.dialog({
      type: 'alert', message, defaultValue: '',
      accept: async (text) => {
        if (text !== undefined) await this.send('POST', '/alert/text', { text });
        await this.send('POST', '/alert/accept', {});
      },
      dismiss: () => this.send('POST', '/alert/dismiss', {}),
    });
    await answered;
  }

  // The steps go as one WebDriver action chain, one source per device, each
  // tick doing one step. WebKit counts clicks by time and place, so a new
  // single click waits out the double-click time of one just before it.
  async input(steps) {
    const firstDown = steps.find((s) => s.type === 'down');
    const moveBefore = steps.slice(0, steps.indexOf(firstDown)).reverse().find((s) => s.type === 'move');
    if (firstDown && firstDown.clickCount === 1 && this.lastClick && moveBefore &&
      Math.abs(moveBefore.x - this.lastClick.x) <= 8 && Math.abs(moveBefore.y - this.lastClick.y) <= 8) {
      const wait = this.lastClick.at + doubleClickTime - Date.now();
      if (wait > 0) await sleep(wait);
    }
    const keys = [];
    const pointer = [];
    const wheel = [];
    const tick = (k, p, w) => { keys.push(k); pointer.push(p); wheel.push(w); };
    const pause = { type: 'pause', duration: 0 };
    for (const step of steps) {
      switch (step.type) {
        case 'keyDown': tick({ type: 'keyDown', value: keyValue(step.key) }, pause, pause); break;
        case 'keyUp': tick({ type: 'keyUp', value: keyValue(step.key) }, pause, pause); break;
        case 'move': tick(pause, { type: 'pointerMove', x: Math.round(step.x), y: Math.round(step.y), origin: 'viewport', duration: 0 }, pause); break;
        case 'down': tick(pause, { type: 'pointerDown', button: buttons[step.button ?? 'left'] }, pause); break;
        case 'up': tick(pause, { type: 'pointerUp', button: buttons[step.button ?? 'left'] }, pause); break;
        case 'wheel':
          tick(pause, pause, { type: 'scroll', x: Math.round(step.x), y: Math.round(step.y), deltaX: step.deltaX, deltaY: step.deltaY, origin: 'viewport', duration: 0 });
          break;
        case 'pause': tick({ type: 'pause', duration: step.ms }, { type: 'pause', duration: step.ms }, { type: 'pause', duration: step.ms }); break;
        case 'tap': throw new Error('WebKitGTK has no touch input (engine exception "touch")');
        default: throw new Error(`unknown input ${step.type}`);
      }
    }
    const actions = [
      { type: 'key', id: 'keyboard', actions: keys },
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: pointer },
    ];
    if (wheel.some((a) => a.type !== 'pause')) actions.push({ type: 'wheel', id: 'wheel', actions: wheel });
    try {
      await this.send('POST', '/actions', { actions });
    } catch (e) {
      if (e.error !== 'unexpected alert open') throw e;
    }
    const lastUp = steps.filter((st) => st.type === 'up').length;
    if (lastUp) {
      const moves = steps.filter((st) => st.type === 'move');
      const at = moves[moves.length - 1] ?? this.lastClick ?? { x: 0, y: 0 };
      this.lastClick = { x: at.x, y: at.y, at: Date.now() };
    }
    await this.reportDialog();
  }

  // The window is sized so that the page gets the size asked for; the window
  // takes its new size a little later, on a loaded machine some seconds later.
  // [inner width, inner height, outer width, outer height] of the window.
  windowSizes() {
    return this.send('POST', '/execute/sync',
      { script: 'return [window.innerWidth, window.innerHeight, window.outerWidth, window.outerHeight];', args: [] });
  }

  async setViewport({ width, height }) {
    for (let tries = 0; tries < 8; tries++) {
      const chrome = this.chrome ?? { width: 0, height: 40 };
      const outer = { width: width + chrome.width, height: height + chrome.height };
      await this.send('POST', '/window/rect', { x: 0, y: 0, ...outer });
      let size = await this.windowSizes();
      for (let wait = 0; wait < 120 && (size[2] !== outer.width || size[3] !== outer.height); wait++) {
        await sleep(25);
        size = await this.windowSizes();
      }
      // Read while the window changes, the sizes can disagree for a moment.
      const extra = { width: size[2] - size[0], height: size[3] - size[1] };
      this.chrome = extra.width >= 0 && extra.width < 200 && extra.height >= 0 && extra.height < 1000 ? extra : null;
      if (size[0] === width && size[1] === height) return;
    }
    throw new Error(`the WebKit window cannot give the page ${width}×${height}`);
  }

  // MiniBrowser lists each download in a bar of its window, which takes its
  // height from the page's (more with every download). Once the bar has
  // grown, the window grows back, and the page is given the time to lay
  // itself out anew, so that the next click lands where the page drew.
  async afterDownload(viewport) {
    let last = null;
    for (let looks = 0, same = 0; same < 5 && looks < 60; looks++) {
      const size = await this.windowSizes();
      same = last && size[0] === last[0] && size[1] === last[1] ? same + 1 : 0;
      last = size;
      await sleep(50);
    }
    if (last[0] === viewport.width && last[1] === viewport.height) return;
    await this.setViewport(viewport);
    // The page lays itself out a quarter of a second after the last resize,
    // later on a busy machine: the boxes of its elements are watched here
    // (the page's own timers may be stopped by a test's clock) until they
    // have kept still for a while.
    const boxes = `(() => { let text = ''; const all = document.getElementsByTagName('*');
      for (let i = 0; i < all.length && i < 5000; i++) { const r = all[i].getBoundingClientRect(); text += r.x + ',' + r.y + ',' + r.width + ',' + r.height + ';'; }
      return text; })()`;
    const start = Date.now();
    for (let before = null, stillSince = start; Date.now() - start < 5000; await sleep(50)) {
      const now = await this.evaluate(boxes);
      if (now !== before) stillSince = Date.now();
      before = now;
      if (Date.now() - start >= 300 && Date.now() - stillSince >= 400) break;
    }
  }

  async setInputFiles(elementExpression, files) {
    const element = await this.send('POST', '/execute/sync', { script: `return ${elementExpression};`, args: [] });
    const id = Object.values(element)[0];
    await this.send('POST', `/element/${id}/value`, { text: files.join('\n') });
  }

  heapSize() {
    return null;
  }

  async screenshot({ fullPage }) {
    if (!fullPage) return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
    const html = await this.send('POST', '/element', { using: 'css selector', value: 'html' });
    const id = Object.values(html)[0];
    return Buffer.from(await this.send('GET', `/element/${id}/screenshot`), 'base64');
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.session.closeWindow(this.handle);
    for (const copy of this.copies) copy.remove();
  }
}

module.exports = { launchWebKit };
