'use strict';
// Downloads, the same way for every engine: the browser saves into its own
// folder without asking, and a download is the next finished file there.
const fs = require('node:fs');
const path = require('node:path');

const partial = /\.(part|crdownload|download)$/;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class DownloadFolder {
  constructor(dir) {
    this.dir = dir;
    this.urls = new Map();  // suggested name -> address, where the engine tells it
    this.saved = 0;
    fs.mkdirSync(dir, { recursive: true });
  }

  // Resolves with the first file that appears after the call; the list of
  // files before is taken at once, before the action that downloads runs.
  nextDownload(timeout) {
    const before = new Set(fs.readdirSync(this.dir));
    const deadline = Date.now() + timeout;
    return (async () => {
      let last = null;
      for (;;) {
        const names = fs.readdirSync(this.dir);
        const done = names.find((n) => !before.has(n) && !n.startsWith('.') && !partial.test(n) &&
          !names.some((other) => other !== n && other.startsWith(n) && partial.test(other)));
        const pending = names.some((n) => !before.has(n) && (partial.test(n) || n.startsWith('.com.')));
        // Firefox writes under a passing name first: a file counts once it has
        // kept its name and size over three looks.
        let size = null;
        try {
          if (done && !pending) size = fs.statSync(path.join(this.dir, done)).size;
        } catch { /* renamed meanwhile */ }
        if (size === null) {
          last = null;
        } else if (last && last.name === done && last.size === size) {
          if (++last.seen === 3) return this.keep(done);
        } else {
          last = { name: done, size, seen: 1 };
        }
        if (Date.now() > deadline) throw new Error(`no download within ${timeout} ms (new files: ${names.filter((n) => !before.has(n)).join(', ') || 'none'})`);
        await sleep(50);
      }
    })();
  }

  // Moves the file aside, so the next download of the same name is not renamed.
  keep(name) {
    const dir = path.join(this.dir, `.saved-${++this.saved}`);
    fs.mkdirSync(dir);
    const file = path.join(dir, name);
    fs.renameSync(path.join(this.dir, name), file);
    const url = this.urls.get(name) ?? null;
    return {
      suggestedFilename: () => name,
      path: async () => file,
      url: () => url,
      saveAs: async (to) => fs.copyFileSync(file, to),
      delete: async () => fs.rmSync(dir, { recursive: true, force: true }),
    };
  }
}

module.exports = { DownloadFolder };
