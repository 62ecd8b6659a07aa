// A folder's size over many snapshots, on plain data. Of every snapshot only
// the size of each of this page's folders is kept (NaN where the snapshot
// lacks the folder), so thirty snapshots cost thirty numbers a folder, not
// their files.
//
//   folderKeyIndex(own) -> Map of each own folder's path below the root
//       (decoded) to its ID
//   historyTotals(own, keys, snapshot, trees) -> Float64Array: the subtree
//       size of each own folder in that snapshot (trees: its subtree sizes)
//   historyOf(points, id) -> [{ time, size }] of folder id, oldest first,
//       snapshots without the folder left out
//   historyGrowth(points, id) -> the newest size less the oldest (a folder
//       not yet there counts 0 then), or NaN with fewer than two points
//   grewMostOrder(points, count) -> own folder IDs by growth, largest first
//
// points: [{ time (Unix seconds), title, sizes (historyTotals) }], oldest first.

import { snapshotRootPrefix } from './compare_records.js';
import { decodeHtmlText } from './text.js';

function keyOf(snapshot, prefix, id) {
  return id === 0 ? '' : decodeHtmlText(snapshot.folderPaths[id].substring(prefix.length));
}

export function folderKeyIndex(own) {
  const prefix = snapshotRootPrefix(own.folderPaths[0]);
  const keys = new Map();
  for (let id = 0; id < own.folderPaths.length; id++) keys.set(keyOf(own, prefix, id), id);
  return keys;
}

export function historyTotals(own, keys, snapshot, trees) {
  const sizes = new Float64Array(own.folderPaths.length).fill(NaN);
  const prefix = snapshotRootPrefix(snapshot.folderPaths[0]);
  for (let id = 0; id < snapshot.folderPaths.length; id++) {
    const here = keys.get(keyOf(snapshot, prefix, id));
    if (here !== undefined) sizes[here] = Number(trees[id]);
  }
  return sizes;
}

export function historyOf(points, id) {
  const out = [];
  for (const point of points) if (!Number.isNaN(point.sizes[id])) out.push({ time: point.time, size: point.sizes[id] });
  return out;
}

export function historyGrowth(points, id) {
  if (points.length < 2) return NaN;
  const first = points[0].sizes[id];
  const last = points[points.length - 1].sizes[id];
  return (Number.isNaN(last) ? 0 : last) - (Number.isNaN(first) ? 0 : first);
}

export function grewMostOrder(points, count) {
  const growth = new Float64Array(count);
  const ids = [];
  for (let id = 0; id < count; id++) {
    growth[id] = historyGrowth(points, id);
    ids.push(id);
  }
  // Equal growth keeps the walk order: a folder before what it holds.
  return ids.sort(function (a, b) { return growth[b] - growth[a] || a - b; });
}
