#!/usr/bin/env node
// Checks the C++ lines a change wrote against .clang-format, or formats them
// (--fix). The lines are those added since BASE (git diff, renames followed,
// uncommitted changes included); a line that only moved, the same text
// removed elsewhere in the change, is left as it was, so moving code never
// reformats it.
//   scripts/node.sh scripts/check-format.js BASE [--fix]
// CLANG_FORMAT names the program (default clang-format).
'use strict';
const {execFileSync, spawnSync} = require('child_process');
const path = require('path');

const root = path.resolve(__dirname, '..');
const base = process.argv[2];
const fix = process.argv.includes('--fix');
const clangFormat = process.env.CLANG_FORMAT || 'clang-format';
if (!base) {
  console.error('check-format: no base commit given');
  process.exit(2);
}

const diff = execFileSync('git', ['diff', '-U0', '-M', '--no-color', '--no-ext-diff', base, '--', '*.cc', '*.h'],
                          {cwd: root, encoding: 'utf8', maxBuffer: 1 << 28});

// Added lines per file (new numbering), and the text of every removed line.
const added = new Map();
const removed = new Set();
let file = null;
let line = 0;
for (const text of diff.split('\n')) {
  if (text.startsWith('+++ ')) {
    file = text === '+++ /dev/null' ? null : text.slice(6);
    if (file && !added.has(file)) added.set(file, []);
  } else if (text.startsWith('@@')) {
    line = Number(/\+(\d+)/.exec(text)[1]);
  } else if (text.startsWith('-') && !text.startsWith('--- ')) {
    removed.add(text.slice(1).trim());
  } else if (text.startsWith('+') && file) {
    added.get(file).push({line, text: text.slice(1).trim()});
    ++line;
  }
}

let faults = 0;
for (const [name, lines] of added) {
  const ranges = [];
  for (const {line: number, text} of lines) {
    if (text === '' || removed.has(text)) continue;  // blank, or moved
    const last = ranges[ranges.length - 1];
    if (last && last[1] === number - 1) {
      last[1] = number;
    } else {
      ranges.push([number, number]);
    }
  }
  if (!ranges.length) continue;
  const args = ranges.map(([from, to]) => `--lines=${from}:${to}`);
  if (fix) {
    execFileSync(clangFormat, [...args, '-i', name], {cwd: root});
    continue;
  }
  const result = spawnSync(clangFormat, [...args, '--dry-run', '-Werror', name], {cwd: root, encoding: 'utf8'});
  if (result.error) throw result.error;
  if (result.status !== 0) {
    ++faults;
    process.stderr.write(result.stderr);
  }
}
if (faults) {
  console.error(`check-format: ${faults} file(s) with lines outside the house style; ` +
                `scripts/check-code.sh --fix formats them`);
  process.exit(1);
}
