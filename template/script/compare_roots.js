// Whether two compared snapshots are of one folder. Folders match by their
// path below the root, so a tree that moved still compares item by item;
// two roots that are other folders altogether (a page of /usr against one of
// /etc) share hardly an item, and every item would count as added or removed.
//
//   comparedRoots(own, other, result) -> { differ (the roots' paths are not
//       the same), unlike (they differ and under half of the smaller
//       snapshot's items stand in both), common, items (of the smaller one) }

import { changeOnlyHere } from './compare_diff.js';
import { decodeHtmlText } from './text.js';

function sharedItems(result) {
  let common = 0;
  for (let id = 1; id < result.otherMatch.length; id++) if (result.otherMatch[id] >= 0) common++;
  for (let k = 0; k < result.ownFiles.length; k++) if (result.ownFiles[k] !== changeOnlyHere) common++;
  return common;
}

export function comparedRoots(own, other, result) {
  const differ = decodeHtmlText(own.folderPaths[0]) !== decodeHtmlText(other.folderPaths[0]);
  const items = Math.min(own.folderPaths.length - 1 + own.fileEntries.length,
      other.folderPaths.length - 1 + other.fileEntries.length);
  if (!differ) return { differ: false, unlike: false, common: 0, items: items };
  const common = sharedItems(result);
  return { differ: true, unlike: items > 0 && 2 * common < items, common: common, items: items };
}
