'use strict';
// Runs the real lumenfold executable on fixture trees made by the tests.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const buildDir = process.env.LUMENFOLD_BUILD_DIR || path.resolve(__dirname, '../../../build');
const lumenfoldBin = path.join(buildDir, 'bin', 'lumenfold');

// A temporary folder that the test removes at the end.
function tempDir(prefix = 'lumenfold-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Makes a tree below root from entries like "a/b.txt", "c/" or
// { path: "a/big.bin", size: 2048, mtime: 1589457000 }.
function makeTree(root, entries) {
  for (const entry of entries) {
    const e = typeof entry === 'string' ? { path: entry } : entry;
    const full = path.join(root, e.path);
    if (e.path.endsWith('/')) {
      fs.mkdirSync(full, { recursive: true });
    } else {
      fs.mkdirSync(path.dirname(full), { recursive: true });
      fs.writeFileSync(full, e.content ?? '');
      if (e.size !== undefined) fs.truncateSync(full, e.size);
    }
    if (e.mtime !== undefined) fs.utimesSync(full, e.mtime, e.mtime);
  }
}

// The environment of a run: this one's, with the program speaking English
// whatever the machine's locale is (options.env may choose another).
function programEnvironment(extra = {}) {
  const env = { ...process.env };
  for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANGUAGE']) delete env[name];
  return { ...env, LANG: 'en_US.UTF-8', ...extra };
}

// Runs lumenfold (or options.program, another copy of it) with the given
// arguments; returns { status, stdout, stderr }.
function runLumenfold(args, options = {}) {
  const { program = lumenfoldBin, ...spawnOptions } = options;
  const r = spawnSync(program, args, { encoding: 'utf8', ...spawnOptions, env: programEnvironment(options.env) });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// Snapshots root into a page and returns the page's path.
function snapshot(root, outFile, extraArgs = []) {
  const r = runLumenfold([`-path:${root}`, `-outfile:${outFile}`, '-silent', ...extraArgs]);
  if (r.status !== 0) throw new Error(`lumenfold failed (${r.status}): ${r.stderr}`);
  return outFile;
}

module.exports = { buildDir, lumenfoldBin, tempDir, makeTree, runLumenfold, snapshot };
