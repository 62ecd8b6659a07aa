// The listing's last sort, kept while the reader moves between folders and
// views, and remembered by the browser for every page: following the largest
// folder down then needs one click per level. A sort applies to a table with
// the same column headings as the one it was chosen in; until the reader
// sorts, tables keep the order they are built in.

import { readStored, writeStored } from './browser_storage.js';

const sortStorageKey = 'lumenfold.listSort';

function headingsOf(columns) {
  return columns.map(function (column) { return column.heading; });
}

function storedSort() {
  try {
    const value = JSON.parse(readStored(sortStorageKey) || 'null');
    return value && Array.isArray(value.headings) && Array.isArray(value.keys) ? value : null;
  } catch (e) {
    return null;
  }
}

let lastSort = storedSort();

// The sort keys ([column, descending] pairs) for a table of these columns, or null.
export function rememberedSortFor(columns) {
  if (!lastSort) return null;
  const headings = headingsOf(columns);
  if (headings.length !== lastSort.headings.length || headings.some(function (h, i) { return h !== lastSort.headings[i]; })) {
    return null;
  }
  const valid = lastSort.keys.every(function (key) {
    return Array.isArray(key) && Number.isInteger(key[0]) && key[0] >= 0 && key[0] < columns.length;
  });
  return valid ? lastSort.keys.map(function (key) { return [key[0], key[1] ? 1 : 0]; }) : null;
}

export function rememberSort(columns, keys) {
  lastSort = { headings: headingsOf(columns), keys: keys.map(function (key) { return [key[0], key[1]]; }) };
  writeStored(sortStorageKey, JSON.stringify(lastSort));
}
