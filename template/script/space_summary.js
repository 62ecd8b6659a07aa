// Where the space goes, worked out from plain values: the largest
// files of a subtree, the totals per file type, and the shares that size bars
// draw. No page state; the views feed them entries.
//
//   createLargestSelection(limit) -> { wants(size), offer(size, item), items() }
//   createTypeSummary() -> { add(extension, size, item), rows() }
//   sizeShare(size, whole) -> 0..1

// A size as a number of bytes, or NaN when it could not be read (empty text).
function readableSize(size) {
  return size === '' || size === null || size === undefined ? NaN : Number(size);
}

// The `limit` largest of the items offered, largest first, kept in a bounded
// heap so a million offers never sort a million items. Equal sizes keep the
// order they were offered in; unreadable sizes count as 0 and come last.
export function createLargestSelection(limit) {
  const heap = [];  // the worst kept item at heap[0]
  let offered = 0;
  function rankOf(size) {
    const bytes = readableSize(size);
    return isNaN(bytes) ? -1 : bytes;
  }
  function worse(a, b) {
    return a.rank < b.rank || (a.rank === b.rank && a.order > b.order);
  }
  function siftUp(i) {
    while (i > 0) {
      const parent = (i - 1) >> 1;
      if (!worse(heap[i], heap[parent])) break;
      [heap[i], heap[parent]] = [heap[parent], heap[i]];
      i = parent;
    }
  }
  function siftDown(i) {
    for (;;) {
      const left = 2 * i + 1;
      const right = left + 1;
      let worst = i;
      if (left < heap.length && worse(heap[left], heap[worst])) worst = left;
      if (right < heap.length && worse(heap[right], heap[worst])) worst = right;
      if (worst === i) return;
      [heap[i], heap[worst]] = [heap[worst], heap[i]];
      i = worst;
    }
  }
  return {
    // Whether an offer of this size would be kept: the caller can spare
    // making an item for the many that are not.
    wants: function (size) {
      if (heap.length < limit) return true;
      return limit > 0 && rankOf(size) > heap[0].rank;
    },
    offer: function (size, item) {
      const entry = { rank: rankOf(size), order: offered++, item: item };
      if (heap.length < limit) {
        heap.push(entry);
        siftUp(heap.length - 1);
      } else if (limit > 0 && worse(heap[0], entry)) {
        heap[0] = entry;
        siftDown(0);
      }
    },
    items: function () {
      return heap.slice().sort(function (a, b) { return worse(a, b) ? 1 : worse(b, a) ? -1 : 0; })
          .map(function (entry) { return entry.item; });
    },
  };
}

// One row per extension (as fileExtension gives it, "(none)" included): file count,
// total bytes (unreadable sizes count as 0) and the largest file, sorted by
// total bytes, then by extension.
export function createTypeSummary() {
  const byExtension = new Map();
  return {
    add: function (extension, size, item) {
      const bytes = readableSize(size);
      let row = byExtension.get(extension);
      if (!row) {
        row = { extension: extension, count: 0, bytes: 0, largest: null, largestSize: -1 };
        byExtension.set(extension, row);
      }
      row.count++;
      if (!isNaN(bytes)) row.bytes += bytes;
      const rank = isNaN(bytes) ? -1 : bytes;
      if (row.largest === null || rank > row.largestSize) {
        row.largest = item;
        row.largestSize = rank;
      }
    },
    rows: function () {
      return Array.from(byExtension.values()).sort(function (a, b) {
        if (a.bytes !== b.bytes) return b.bytes - a.bytes;
        return a.extension < b.extension ? -1 : a.extension > b.extension ? 1 : 0;
      });
    },
  };
}

// The part of a whole that a size takes, for bars and percentages; 0 when
// either is unreadable or the whole is empty.
export function sizeShare(size, whole) {
  const part = readableSize(size);
  const total = readableSize(whole);
  if (!(part > 0) || !(total > 0)) return 0;
  return Math.min(1, part / total);
}
