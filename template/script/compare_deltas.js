// How much folders and files grew or shrank between two snapshots, on plain
// data: sizes are exact counts (exact_sizes.js), null where the item did not
// exist in that snapshot.
//
//   subtreeSizes(snapshot) -> every folder's size with its subfolders
//   sizeChange(ownSize, otherSize, ownIsAfter) -> { before, after, change }
//   changePercent(delta) -> the change as a share of the size before, or null
//   ownFolderChange(result, ownTrees, otherTrees, id) -> own folder id's change
//   resizedFolders(result, ownTrees, otherTrees) -> a mark per own folder
//       matched in the other snapshot whose size differs there

import { addSizes, subtractSizes } from './exact_sizes.js';

export function subtreeSizes(snapshot) {
  const sizes = snapshot.folderSizes.slice();
  for (let id = sizes.length - 1; id > 0; id--) {
    const parent = snapshot.parents[id];
    if (parent >= 0) sizes[parent] = addSizes(sizes[parent], sizes[id]);
  }
  return sizes;
}

export function sizeChange(ownSize, otherSize, ownIsAfter) {
  const before = ownIsAfter ? otherSize : ownSize;
  const after = ownIsAfter ? ownSize : otherSize;
  return { before: before, after: after, change: subtractSizes(after === null ? 0 : after, before === null ? 0 : before) };
}

export function changePercent(delta) {
  if (delta.before === null || Number(delta.before) === 0) return null;
  return 100 * Number(delta.change) / Number(delta.before);
}

// The size change of own folder id (matched or not).
export function ownFolderChange(result, ownTrees, otherTrees, id) {
  const match = result.otherMatch[id];
  return sizeChange(ownTrees[id], match >= 0 ? otherTrees[match] : null, result.ownIsAfter);
}

export function resizedFolders(result, ownTrees, otherTrees) {
  const marks = new Uint8Array(ownTrees.length);
  for (let id = 0; id < ownTrees.length; id++) {
    const match = result.otherMatch[id];
    if (match >= 0 && ownTrees[id] !== otherTrees[match] && String(ownTrees[id]) !== String(otherTrees[match])) marks[id] = 1;
  }
  return marks;
}
