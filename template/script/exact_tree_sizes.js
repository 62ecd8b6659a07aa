// A folder's whole size exactly where a JavaScript number cannot hold it:
// past 2^53 bytes (8 PiB, which sparse files reach easily) the model's sums
// round, so the size is summed again from the file entries' decimal text.
// Views keep the result as an item's size: a number, or decimal text like a
// file's size, which their sort, bars and export already read.

import { addSizes, sizeFromValue } from './exact_sizes.js';
import { folderRecord, getSubdirs } from './model.js';
import { splitRecordEntry } from './text.js';

const exactSums = new Map();  // folder id -> decimal text, once worked out

function ownExactSize(id) {
  const record = folderRecord(id);
  let sum = 0;
  if (!record) return sum;
  for (let i = 1; i < record.length - 2; i++) sum = addSizes(sum, sizeFromValue(splitRecordEntry(String(record[i]))[1]));
  return sum;
}

// Every folder of the subtree once, also one that is listed twice.
function exactSubtreeSize(start) {
  const seen = new Set([start]);
  const order = [start];
  let sum = 0;
  for (let i = 0; i < order.length; i++) {
    sum = addSizes(sum, ownExactSize(order[i]));
    for (const text of getSubdirs(order[i])) {
      const sub = Number(text);
      if (!seen.has(sub)) {
        seen.add(sub);
        order.push(sub);
      }
    }
  }
  return sum;
}

// rounded: the model's size of the folder as the view shows it. The exact
// sum of the files' lengths takes its place only where it is that size to
// the last bit of a number: a size on disk, or one that counts a file of
// several names once, is another size and stays as the model gives it.
export function exactTreeSize(id, rounded) {
  if (!(rounded > Number.MAX_SAFE_INTEGER)) return rounded;
  const key = Number(id);
  if (!exactSums.has(key)) exactSums.set(key, exactSubtreeSize(key));
  const exact = exactSums.get(key);
  return Number(exact) === rounded ? String(exact) : rounded;
}
