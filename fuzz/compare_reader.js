#!/usr/bin/env node
'use strict';
// Fuzzes the page's reader of a compared file, and the comparison of what it
// reads, in Node: the seeds mutated at random (bytes changed, the record
// grammar's own characters put in, lines repeated, dropped and swapped).
// Every input must either be refused with the reader's own error or read
// into a snapshot that compares with itself without a change and with the
// seeds' snapshots without an error; anything else is a finding, saved with
// its error. Run by scripts/fuzz.sh:
//   node fuzz/compare_reader.js SECONDS SEEDS_DIR FINDINGS_DIR
const fs = require('node:fs');
const path = require('node:path');
const { SnapshotFileError, parseSnapshotPage } = require('../template/script/compare_records.js');
const { compareSnapshots } = require('../template/script/compare_diff.js');

const [seconds = '60', seedsDir, findingsDir] = process.argv.slice(2);
const seeds = fs.readdirSync(seedsDir).map((name) => fs.readFileSync(path.join(seedsDir, name), 'utf8'));
const seedSnapshots = seeds.map((text) => parseSnapshotPage(text));
fs.mkdirSync(findingsDir, { recursive: true });

let state = Number(process.env.FUZZ_SEED || Date.now()) >>> 0;
function random(n) {
  state = (state * 1664525 + 1013904223) >>> 0;
  return state % n;
}

const pieces = ['*', '"', '\\', '&', '&amp;', '&#', ';', ',', '[', ']', '(', ')', '\n', '\r\n', '0', '9', '-', '/',
  'D.p([', '])', '\\u0041', '\\u0000', '\ud800', '😀', '99999999999999999999', '9223372036854775807', '*0*', '"1*2"'];

function mutate(text) {
  let out = text;
  const rounds = 1 + random(8);
  for (let r = 0; r < rounds; r++) {
    const at = random(out.length + 1);
    switch (random(6)) {
      case 0: out = out.slice(0, at) + pieces[random(pieces.length)] + out.slice(at); break;
      case 1: out = out.slice(0, at) + out.slice(at + 1 + random(8)); break;
      case 2: out = out.slice(0, at) + String.fromCharCode(random(0x80)) + out.slice(at + 1); break;
      case 3: {
        const lines = out.split('\n');
        const i = random(lines.length);
        const j = random(lines.length);
        [lines[i], lines[j]] = [lines[j], lines[i]];
        out = lines.join('\n');
        break;
      }
      case 4: {
        const lines = out.split('\n');
        const i = random(lines.length);
        lines.splice(i, 0, lines[random(lines.length)]);
        out = lines.join('\n');
        break;
      }
      default: out = out.slice(0, at) + String(random(1000000)) + out.slice(at);
    }
  }
  return out;
}

function check(text) {
  let snapshot;
  try {
    snapshot = parseSnapshotPage(text);
  } catch (error) {
    if (error instanceof SnapshotFileError) return;
    throw error;
  }
  const self = compareSnapshots(snapshot, snapshot, true).totals;
  if (self.added || self.removed || self.changed || self.sizeChange !== 0) {
    throw new Error(`a snapshot compared with itself changed: ${JSON.stringify(self, (k, v) => (typeof v === 'bigint' ? String(v) : v))}`);
  }
  for (const other of seedSnapshots) {
    compareSnapshots(snapshot, other, true);
    compareSnapshots(other, snapshot, false);
  }
}

const until = Date.now() + Number(seconds) * 1000;
let runs = 0;
let findings = 0;
while (Date.now() < until) {
  const input = mutate(seeds[random(seeds.length)]);
  runs++;
  try {
    check(input);
  } catch (error) {
    findings++;
    const file = path.join(findingsDir, `finding-${runs}.html`);
    fs.writeFileSync(file, input);
    fs.writeFileSync(`${file}.txt`, String(error && error.stack || error));
    console.log(`finding: ${file}: ${error}`);
  }
}
console.log(`compare_reader: ${runs} inputs, ${findings} findings`);
process.exitCode = findings > 0 ? 1 : 0;
