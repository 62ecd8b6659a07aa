#!/usr/bin/env node
// Prints the include graph of the C++ sources, one layer to a line with the
// layers it includes (and how many includes), and checks it: no circle of
// headers, no include from a lower layer into a higher one, none between two
// peers of the same rank (the command line and the settings store), none
// between the two front ends, and no source outside a layer.
//   scripts/node.sh scripts/include-graph.js           the graph
//   scripts/node.sh scripts/include-graph.js --files   every file's includes
//   scripts/node.sh scripts/include-graph.js --check   only the faults; fails on any
// Test sources belong to the layer of their folder. Shared test helpers,
// benchmarks and fuzz targets may include any layer and are left out of the
// layer rule, not of the circle check.
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');

// Lowest first. A layer may include its own files and those of lower ranks;
// the layers of one front end never include those of another (the window
// model is drawn by both windows, the Qt one and the Win32 one).
const layers = [
  {name: 'platform', rank: 0},
  {name: 'snapshot', rank: 1},
  {name: 'page', rank: 2},
  {name: 'job', rank: 3},
  {name: 'app/common', rank: 4},
  {name: 'app/cli', rank: 5},
  {name: 'app/settings', rank: 5},
  {name: 'app/headless', rank: 6, frontEnds: ['headless']},
  {name: 'app/window_model', rank: 6, frontEnds: ['qt', 'win32']},
  {name: 'app/window', rank: 7, frontEnds: ['qt']},
  {name: 'app/window_win32', rank: 7, frontEnds: ['win32']},
  {name: 'app/main.cc', rank: 8},
];
const unchecked = ['tests', 'bench', 'fuzz', 'packaging'];
const skippedFolders = new Set(['.git', 'node_modules', '.tools']);

function sourceFiles(folder, found = []) {
  for (const entry of fs.readdirSync(path.join(root, folder), {withFileTypes: true})) {
    const relative = folder ? `${folder}/${entry.name}` : entry.name;
    if (entry.isDirectory()) {
      // Build trees hold generated and copied sources.
      if (skippedFolders.has(entry.name) || entry.name.startsWith('build')) continue;
      sourceFiles(relative, found);
    } else if (/\.(cc|h)$/.test(entry.name)) {
      found.push(relative);
    }
  }
  return found;
}

function layerOf(file) {
  let best = null;
  for (const layer of layers) {
    if ((file === layer.name || file.startsWith(`${layer.name}/`)) &&
        (!best || layer.name.length > best.name.length)) {
      best = layer;
    }
  }
  if (best) return best;
  const top = file.split('/')[0];
  return {name: unchecked.includes(top) ? top : file, rank: null, outside: !unchecked.includes(top)};
}

// The project's own includes of a file: the quoted ones with a folder, as
// paths from the root (a bare name is a generated file beside the source).
function includesOf(file) {
  const text = fs.readFileSync(path.join(root, file), 'utf8');
  const found = [];
  for (const match of text.matchAll(/^\s*#\s*include\s+"([^"]+\/[^"]+)"/gm)) found.push(match[1]);
  return found;
}

// Circles of files, each once, by a depth-first walk.
function findCircles(graph) {
  const state = new Map();  // file -> 'open' | 'done'
  const stack = [];
  const circles = [];
  const visit = (file) => {
    state.set(file, 'open');
    stack.push(file);
    for (const next of graph.get(file) || []) {
      if (!graph.has(next)) continue;
      if (state.get(next) === 'open') {
        circles.push([...stack.slice(stack.indexOf(next)), next]);
      } else if (!state.has(next)) {
        visit(next);
      }
    }
    stack.pop();
    state.set(file, 'done');
  };
  for (const file of [...graph.keys()].sort()) {
    if (!state.has(file)) visit(file);
  }
  return circles;
}

function main() {
  const mode = process.argv[2] || '';
  const files = sourceFiles('').sort();
  const graph = new Map(files.map((file) => [file, includesOf(file)]));

  const faults = [];
  for (const file of files) {
    if (layerOf(file).outside) faults.push(`${file}: in no layer (name its folder in scripts/include-graph.js)`);
  }
  const edges = new Map();  // "from -> to" -> count
  for (const [file, includes] of graph) {
    const from = layerOf(file);
    for (const included of includes) {
      const to = layerOf(included);
      if (from.name === to.name) continue;
      const key = `${from.name} -> ${to.name}`;
      edges.set(key, (edges.get(key) || 0) + 1);
      if (from.rank === null || to.rank === null) continue;
      if (from.frontEnds && to.frontEnds && !from.frontEnds.some((end) => to.frontEnds.includes(end))) {
        faults.push(`${file}: includes ${included}, of the other front end (${to.name})`);
      } else if (to.rank > from.rank) {
        faults.push(`${file}: includes ${included}, of a higher layer (${to.name})`);
      } else if (to.rank === from.rank) {
        faults.push(`${file}: includes ${included}, of a peer (${to.name})`);
      }
    }
  }
  for (const circle of findCircles(graph)) faults.push(`circle: ${circle.join(' -> ')}`);

  if (mode === '--files') {
    for (const [file, includes] of graph) {
      if (includes.length) console.log(`${file}: ${includes.join(' ')}`);
    }
  } else if (mode !== '--check') {
    const byLayer = new Map();
    for (const [key, count] of edges) {
      const [from, to] = key.split(' -> ');
      if (!byLayer.has(from)) byLayer.set(from, []);
      byLayer.get(from).push(`${to} (${count})`);
    }
    const order = (name) => {
      const layer = layers.find((l) => l.name === name);
      return layer ? layer.rank : 99;
    };
    for (const from of [...byLayer.keys()].sort((a, b) => order(a) - order(b) || a.localeCompare(b))) {
      console.log(`${from} -> ${byLayer.get(from).sort().join(', ')}`);
    }
  }
  for (const fault of faults) console.error(`include-graph: ${fault}`);
  if (faults.length) process.exit(1);
  if (mode === '--check') console.log(`include-graph: ${files.length} files, no circle, every include downwards`);
}

main();
