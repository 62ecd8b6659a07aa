// The treemap's layout, on plain numbers only (no page state, no drawing).
//
//   layoutTreemap(sizes, bounds, options) -> { cells, small }
//     sizes   one number per item (bytes); anything not a positive number is 0
//     bounds  { x, y, w, h }
//     options { minArea (px², default 16): an item whose rectangle would be
//               smaller goes into the one rectangle of small items;
//               maxCells (default Infinity): at most this many items are drawn
//               on their own, the rest are small items too }
//     cells   [{ index, x, y, w, h }], largest first; zero-size items get none
//     small   { count, size, x, y, w, h } or null: the merged small items
//
//   layoutTreemapTree(root, bounds, childrenOf, options) -> cells
//     Nests folders inside their rectangles, breadth first, until the cells
//     would get too small or too many. childrenOf(node) gives a node's
//     children [{ size, node (a folder to nest, or null), ... }].
//     options: as above (maxCells counts the whole picture), and
//              frame (px between a folder's edge and its children, default 2),
//              header (px of a folder's label line, default 14) and
//              minNested (the least width and height a folder is nested in,
//              default 20)
//     cells [{ child (null for small items), parent (the node laid out in),
//              depth, x, y, w, h, count and size (small items only),
//              header (the folder's label line was kept free) }], parents
//              before their children
//
// Rectangles are squarified: items go into rows along the shorter side of
// the space left, a row growing while that makes its worst aspect ratio
// better, so rectangles stay close to squares and areas stay exact.

function treemapSize(value) {
  const size = Number(value);
  return size > 0 && isFinite(size) ? size : 0;
}

// Worst aspect ratio of a row of areas (total, largest and smallest) laid
// along a side of the given length.
function treemapWorstRatio(total, largest, smallest, side) {
  const sideSquared = side * side;
  const totalSquared = total * total;
  return Math.max(sideSquared * largest / totalSquared, totalSquared / (sideSquared * smallest));
}

// A rectangle mirrored across its diagonal: x and y, w and h swapped.
function treemapTransposed(r) {
  return { x: r.y, y: r.x, w: r.h, h: r.w };
}

// Lays areas (largest first, summing to w × h) out in the bounds.
function squarify(areas, bounds) {
  const rects = new Array(areas.length);
  let space = { x: bounds.x, y: bounds.y, w: bounds.w, h: bounds.h };
  let i = 0;
  while (i < areas.length) {
    const side = Math.min(space.w, space.h);
    let total = areas[i];
    let worst = treemapWorstRatio(total, areas[i], areas[i], side);
    let end = i + 1;
    while (end < areas.length) {
      const grown = total + areas[end];
      const grownWorst = treemapWorstRatio(grown, areas[i], areas[end], side);
      if (grownWorst > worst) break;
      total = grown;
      worst = grownWorst;
      end++;
    }
    // The row is a column down the left side of a wide space; a tall space
    // is laid out transposed, so its row runs along the top.
    const wide = space.w >= space.h;
    const frame = wide ? space : treemapTransposed(space);
    // The last row takes what is left, so rounding never leaves a gap.
    const thickness = end === areas.length ? frame.w : Math.min(frame.w, total / frame.h);
    let at = frame.y;
    for (let k = i; k < end; k++) {
      const length = k === end - 1 ? frame.y + frame.h - at : areas[k] / thickness;
      const r = { x: frame.x, y: at, w: thickness, h: length };
      rects[k] = wide ? r : treemapTransposed(r);
      at += length;
    }
    const rest = { x: frame.x + thickness, y: frame.y, w: frame.w - thickness, h: frame.h };
    space = wide ? rest : treemapTransposed(rest);
    i = end;
  }
  return rects;
}

export function layoutTreemap(sizes, bounds, options) {
  const minArea = options && options.minArea !== undefined ? options.minArea : 16;
  const maxCells = options && options.maxCells !== undefined ? options.maxCells : Infinity;
  const area = Math.max(0, bounds.w) * Math.max(0, bounds.h);
  const order = [];
  let total = 0;
  for (let i = 0; i < sizes.length; i++) {
    const size = treemapSize(sizes[i]);
    if (size > 0) {
      order.push(i);
      total += size;
    }
  }
  if (total === 0 || area === 0) return { cells: [], small: null };
  // Largest first; equal sizes keep their order, so a picture never depends
  // on the sort's whims.
  const sizeOf = order.map(function (i) { return treemapSize(sizes[i]); });
  const rank = order.map(function (_, k) { return k; });
  rank.sort(function (a, b) { return sizeOf[b] - sizeOf[a] || a - b; });
  const scale = area / total;
  let drawn = 0;
  while (drawn < rank.length && drawn < maxCells && sizeOf[rank[drawn]] * scale >= minArea) drawn++;
  // One item left over is drawn as itself: "1 small item" would say less.
  if (drawn === rank.length - 1) drawn++;
  const areas = [];
  for (let k = 0; k < drawn; k++) areas.push(sizeOf[rank[k]] * scale);
  let smallSize = 0;
  for (let k = drawn; k < rank.length; k++) smallSize += sizeOf[rank[k]];
  if (smallSize > 0) areas.push(smallSize * scale);
  const rects = squarify(areas, bounds);
  const cells = [];
  for (let k = 0; k < drawn; k++) {
    const r = rects[k];
    cells.push({ index: order[rank[k]], x: r.x, y: r.y, w: r.w, h: r.h });
  }
  let small = null;
  if (smallSize > 0) {
    const r = rects[drawn];
    small = { count: rank.length - drawn, size: smallSize, x: r.x, y: r.y, w: r.w, h: r.h };
  }
  return { cells: cells, small: small };
}

export function layoutTreemapTree(root, bounds, childrenOf, options) {
  const settings = Object.assign({ minArea: 16, maxCells: Infinity, frame: 2, header: 14, minNested: 20 }, options);
  const cells = [];
  const queue = [{ node: root, bounds: bounds, depth: 0 }];
  for (let q = 0; q < queue.length; q++) {
    const { node, bounds: space, depth } = queue[q];
    const budget = settings.maxCells - cells.length;
    if (budget <= 0) break;
    const children = childrenOf(node);
    const laid = layoutTreemap(children.map(function (c) { return c.size; }), space,
      { minArea: settings.minArea, maxCells: budget });
    for (const r of laid.cells) {
      const child = children[r.index];
      const cell = { child: child, parent: node, depth: depth, x: r.x, y: r.y, w: r.w, h: r.h, header: false };
      cells.push(cell);
      if (child.node === null || child.node === undefined) continue;
      if (r.w < settings.minNested || r.h < settings.minNested) continue;
      // A label line when there is room for it and for children below it.
      cell.header = r.h >= settings.header + settings.minNested;
      const top = settings.frame + (cell.header ? settings.header - settings.frame : 0);
      queue.push({ node: child.node, depth: depth + 1, bounds: {
        x: r.x + settings.frame, y: r.y + top, w: r.w - 2 * settings.frame, h: r.h - top - settings.frame } });
    }
    if (laid.small) {
      const s = laid.small;
      cells.push({ child: null, parent: node, depth: depth, x: s.x, y: s.y, w: s.w, h: s.h,
        count: s.count, size: s.size, header: false });
    }
  }
  return cells;
}
