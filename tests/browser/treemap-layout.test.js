'use strict';
// The treemap's layout in node: areas, bounds, overlaps, zero sizes, small
// items merged, the same picture for the same input, and nesting.
const test = require('node:test');
const assert = require('node:assert/strict');
const { layoutTreemap, layoutTreemapTree } = require('../../template/script/treemap_layout.js');

const epsilon = 1e-6;

function inside(r, b) {
  return r.x >= b.x - epsilon && r.y >= b.y - epsilon && r.x + r.w <= b.x + b.w + epsilon && r.y + r.h <= b.y + b.h + epsilon;
}

function overlap(a, b) {
  const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
  return w > epsilon && h > epsilon;
}

// Sizes from a fixed linear congruential sequence, spread over six orders of magnitude.
function spreadSizes(count, seed) {
  const sizes = [];
  let s = seed;
  for (let i = 0; i < count; i++) {
    s = (s * 1103515245 + 12345) % 2147483648;
    sizes.push(Math.floor(10 ** (1 + 6 * (s / 2147483648))));
  }
  return sizes;
}

test('areas follow the sizes within 1%, inside the bounds, without overlaps', () => {
  const cases = [
    // [what, sizes, bounds]
    ['the classic example', [6, 6, 4, 3, 2, 2, 1], { x: 0, y: 0, w: 600, h: 400 }],
    ['one item', [42], { x: 10, y: 20, w: 300, h: 200 }],
    ['equal sizes', new Array(30).fill(7), { x: 0, y: 0, w: 500, h: 500 }],
    ['spread sizes', spreadSizes(300, 1), { x: 5, y: 5, w: 1200, h: 700 }],
    ['a wide strip', spreadSizes(40, 2), { x: 0, y: 0, w: 2000, h: 30 }],
    ['a tall strip', spreadSizes(40, 3), { x: 0, y: 0, w: 30, h: 2000 }],
    ['one giant, many dwarfs', [1e12, ...new Array(50).fill(1)], { x: 0, y: 0, w: 800, h: 600 }],
  ];
  for (const [what, sizes, bounds] of cases) {
    const { cells, small } = layoutTreemap(sizes, bounds, { minArea: 0 });
    assert.equal(small, null, what);
    assert.equal(cells.length, sizes.length, what);
    const total = sizes.reduce((a, b) => a + b, 0);
    const area = bounds.w * bounds.h;
    for (const c of cells) {
      const expected = (sizes[c.index] / total) * area;
      assert.ok(Math.abs(c.w * c.h - expected) <= 0.01 * expected + epsilon, `${what}: item ${c.index}`);
      assert.ok(inside(c, bounds), `${what}: item ${c.index} outside`);
    }
    for (let i = 0; i < cells.length; i++) {
      for (let j = i + 1; j < cells.length; j++) assert.ok(!overlap(cells[i], cells[j]), `${what}: ${i} and ${j} overlap`);
    }
    assert.ok(Math.abs(cells.reduce((a, c) => a + c.w * c.h, 0) - area) < 1e-6 * area, `${what}: the bounds are filled`);
  }
});

test('items of no size get no rectangle; the same input gives the same picture', () => {
  const sizes = [5, 0, '', null, -3, NaN, 'x', 5, Infinity, 2];
  const { cells } = layoutTreemap(sizes, { x: 0, y: 0, w: 100, h: 100 });
  assert.deepEqual(cells.map((c) => c.index), [0, 7, 9]);
  assert.deepEqual(layoutTreemap(sizes, { x: 0, y: 0, w: 100, h: 100 }), layoutTreemap(sizes, { x: 0, y: 0, w: 100, h: 100 }));
  // Ties keep the input order.
  assert.deepEqual(layoutTreemap([1, 1, 1, 1], { x: 0, y: 0, w: 10, h: 10 }).cells.map((c) => c.index), [0, 1, 2, 3]);
  for (const empty of [[], [0, 0], ['', -1]]) {
    assert.deepEqual(layoutTreemap(empty, { x: 0, y: 0, w: 100, h: 100 }), { cells: [], small: null });
  }
  assert.deepEqual(layoutTreemap([1, 2], { x: 0, y: 0, w: 0, h: 100 }), { cells: [], small: null });
});

test('items too small to draw are merged into one rectangle of small items', () => {
  const bounds = { x: 0, y: 0, w: 1000, h: 800 };
  // 100,000 equal files: 8 px² each, all below 4 × 4.
  const many = layoutTreemap(new Array(100000).fill(10), bounds);
  assert.equal(many.cells.length, 0);
  assert.deepEqual(many.small, { count: 100000, size: 1000000, x: 0, y: 0, w: 1000, h: 800 });

  // Ten big ones and a thousand dust grains: the dust is one rectangle of its share.
  const sizes = [...new Array(10).fill(1000000), ...new Array(1000).fill(1)];
  const mixed = layoutTreemap(sizes, bounds);
  assert.equal(mixed.cells.length, 10);
  assert.equal(mixed.small.count, 1000);
  const share = 1000 / (10 * 1000000 + 1000);
  assert.ok(Math.abs(mixed.small.w * mixed.small.h - share * 800000) < 0.01 * share * 800000);
  assert.ok(mixed.cells.every((c) => !overlap(c, mixed.small)));

  // A cap on the number drawn merges the rest too; one left over is drawn as itself.
  assert.equal(layoutTreemap(spreadSizes(50, 4), bounds, { maxCells: 20 }).small.count, 30);
  const oneLeft = layoutTreemap([1000000, 1000000, 1], bounds);
  assert.equal(oneLeft.cells.length, 3);
  assert.equal(oneLeft.small, null);
});

test('folders nest inside their rectangles until the cells get too small or too many', () => {
  // A folder of ten subfolders of ten files each, and a few files beside them.
  const tree = { files: [300, 200, 100], folders: Array.from({ length: 10 }, (_, i) => ({
    files: Array.from({ length: 10 }, (_, j) => 10 + i * 10 + j), folders: [] })) };
  const childrenOf = (node) => [
    ...node.folders.map((f) => ({ size: f.files.reduce((a, b) => a + b, 0), node: f })),
    ...node.files.map((size) => ({ size, node: null })),
  ];
  const bounds = { x: 0, y: 0, w: 800, h: 600 };
  const cells = layoutTreemapTree(tree, bounds, childrenOf);
  assert.equal(cells.filter((c) => c.depth === 0).length, 13);
  assert.equal(cells.filter((c) => c.depth === 1).length, 100);
  const cellOf = new Map(cells.filter((c) => c.child && c.child.node).map((c) => [c.child.node, c]));
  for (const c of cells) {
    const parent = cellOf.get(c.parent);
    assert.ok(inside(c, parent || bounds));
    for (const d of cells) if (d !== c && d.parent === c.parent) assert.ok(!overlap(c, d));
  }
  // Frames and label lines keep the children off the folder's edge.
  const folder = cells.find((c) => c.child && c.child.node && c.header);
  for (const c of cells.filter((d) => d.parent === folder.child.node)) {
    assert.ok(c.y >= folder.y + 14 - epsilon && c.x >= folder.x + 2 - epsilon);
  }
  assert.deepEqual(layoutTreemapTree(tree, bounds, childrenOf), cells);

  // A budget stops the nesting; a tiny picture nests nothing.
  const capped = layoutTreemapTree(tree, bounds, childrenOf, { maxCells: 40 });
  assert.ok(capped.filter((c) => c.child).length <= 40);
  assert.equal(layoutTreemapTree(tree, { x: 0, y: 0, w: 30, h: 30 }, childrenOf).filter((c) => c.depth > 0).length, 0);
});
