// The folder model: dirs[id] is the record of folder id (see the data block),
// read only after loading. An id may be a number or its decimal text.
//
// Interface: folderRecord, getDirNameAndPath, getDirName, getDirModified,
// getSubdirs, subfolderIndexes, getDirSize, getDirTreeSize, getDirTreeFileCount, getPathToDir,
// getFolderIdFromPath, buildParentLookup, parentFolderId, countFolderBytesWith,
// countElsewhereBytesWith, and the snapshot's separator: isPosixSnapshot, displaySeparator, toDisplayPath.

import { numDirs, sourceRoot } from './config.js';
import { splitRecordEntry } from './text.js';

export const {
  folderRecord, getDirNameAndPath, getDirName, getDirModified, getSubdirs, subfolderIndexes, getDirSize,
  getDirTreeSize, getDirTreeFileCount, getPathToDir, getFolderIdFromPath, buildParentLookup, parentFolderId, countFolderBytesWith,
  countElsewhereBytesWith, isPosixSnapshot, displaySeparator, toDisplayPath,
} = (function () {

  function folderRecord(id) {
    const record = dirs[id];
    return Array.isArray(record) && record.length >= 3 ? record : null;
  }

  function getDirNameAndPath(id) {
    const record = folderRecord(id);
    if (!record) return '';
    const entry = String(record[0]);
    const star = entry.indexOf('*');
    return star < 0 ? entry : entry.substring(0, star);
  }

  function getDirName(id) {
    const path = getDirNameAndPath(id);
    const last = path.substring(path.lastIndexOf('/') + 1);
    return last === '' ? path : last;
  }

  // The folder entry's modified time, as text.
  function getDirModified(id) {
    const record = folderRecord(id);
    if (!record) return '';
    return splitRecordEntry(String(record[0]))[2];
  }

  function getSubdirs(id) {
    const record = folderRecord(id);
    if (!record) return [];
    const list = record[record.length - 1];
    return typeof list === 'string' && list !== '' ? list.split('*') : [];
  }

  function getDirSize(id) {
    const record = folderRecord(id);
    return record ? Number(record[record.length - 2]) || 0 : 0;
  }

  // Root first, the folder last; a folder without a parent hangs below the root.
  function getPathToDir(id) {
    const way = [];
    if (Number(id) !== 0) way.push(id);
    let parent = parentFolderIds[id];
    for (let steps = 0; parent > 0 && steps < numDirs; steps++) {
      way.push(parent);
      parent = parentFolderIds[parent];
    }
    way.push(0);
    return way.reverse();
  }

  // -1 when no folder has exactly this path.
  function getFolderIdFromPath(path) {
    for (let id = 0; id < numDirs; id++) {
      if (getDirNameAndPath(id) === path) return id;
    }
    return -1;
  }

  // The subfolder lists of all folders, read once into one flat array: folder
  // id's subfolders are subfolderIds[subfolderStart[id]] up to
  // subfolderIds[subfolderStart[id + 1]]; an entry that is no folder ID is -1.
  // Splitting the lists text by text is the slowest part of starting a big page.
  let subfolderStart = null;
  let subfolderIds = null;

  function subfolderIndex() {
    if (subfolderStart) return;
    const lists = new Array(numDirs);
    let total = 0;
    for (let id = 0; id < numDirs; id++) {
      const record = folderRecord(id);
      const list = record ? record[record.length - 1] : '';
      lists[id] = typeof list === 'string' ? list : '';
      if (lists[id] === '') continue;
      total++;
      for (let i = 0; i < lists[id].length; i++) if (lists[id].charCodeAt(i) === 42) total++;
    }
    subfolderStart = new Int32Array(numDirs + 1);
    subfolderIds = new Int32Array(total);
    let at = 0;
    for (let id = 0; id < numDirs; id++) {
      subfolderStart[id] = at;
      const list = lists[id];
      if (list === '') continue;
      let value = 0;
      let digits = 0;
      for (let i = 0; i <= list.length; i++) {
        const c = i < list.length ? list.charCodeAt(i) : 42;
        if (c === 42) {  // "*"
          subfolderIds[at++] = digits > 0 && value < numDirs ? value : -1;
          value = 0;
          digits = 0;
        } else if (c >= 48 && c <= 57 && digits >= 0) {
          value = value * 10 + (c - 48);
          digits++;
        } else {
          digits = -1;
        }
      }
    }
    subfolderStart[numDirs] = at;
  }

  // The subfolder IDs of a folder as numbers, leaving out entries that name no folder.
  function subfolderIndexes(id) {
    subfolderIndex();
    const result = [];
    const n = Number(id);
    if (!Number.isInteger(n) || n < 0 || n >= numDirs) return result;
    for (let i = subfolderStart[n]; i < subfolderStart[n + 1]; i++) {
      if (subfolderIds[i] >= 0) result.push(subfolderIds[i]);
    }
    return result;
  }

  // Subtree sizes are worked out once per folder and size mode and kept: the
  // model never changes, and walking the subtree at every call is quadratic
  // on deep trees. mode: the shown size mode when not given.
  const treeSizeCaches = {};

  // What each folder adds to its subtree's size and the mode sizes are shown
  // in: the record's bytes of its own files, in the one mode 'apparent',
  // unless the size facts say otherwise ({ shownMode(), bytes(id, mode) }).
  let folderBytes = null;

  function countFolderBytesWith(counter) {
    folderBytes = counter;
    for (const mode of Object.keys(treeSizeCaches)) delete treeSizeCaches[mode];
  }

  // What a folder's subtree holds beyond its records here (elsewhere(id,
  // mode): bytes; elsewhereFiles(id): file entries), as where the subtree is
  // on a page of its own.
  let elsewhereBytes = null;
  let elsewhereFileCount = null;

  function countElsewhereBytesWith(elsewhere, elsewhereFiles) {
    elsewhereBytes = elsewhere;
    elsewhereFileCount = elsewhereFiles || null;
    for (const mode of Object.keys(treeSizeCaches)) delete treeSizeCaches[mode];
  }

  function getDirTreeSize(id, mode) {
    const cache = subtreeCache(id, mode);
    return cache ? cache.sizes[Number(id)] : 0;
  }

  // The file entries of a folder's whole subtree (names, so a file of
  // several names counts at each), counted on the walk that sums its size.
  function getDirTreeFileCount(id) {
    const cache = subtreeCache(id);
    return cache ? cache.files[Number(id)] : 0;
  }

  // The cache of a size mode with the folder's subtree summed, or null for
  // no folder. Post-order walk with an explicit stack, so deep trees cannot
  // exhaust the call stack; a folder listed twice or in a cycle is counted
  // once. The flat index is read directly: a list per folder would be garbage.
  function subtreeCache(id, mode) {
    if (!folderRecord(id)) return null;
    const start = Number(id);
    if (!Number.isInteger(start)) return null;
    const counted = mode || (folderBytes ? folderBytes.shownMode() : 'apparent');
    if (!treeSizeCaches[counted]) {
      treeSizeCaches[counted] = { sizes: new Float64Array(numDirs), files: new Float64Array(numDirs), state: new Uint8Array(numDirs) };
    }
    const cache = treeSizeCaches[counted];
    const sizes = cache.sizes;
    const files = cache.files;
    const state = cache.state;  // 0 not seen, 1 entered, 2 done
    if (state[start] === 2) return cache;
    subfolderIndex();
    const pending = [start];
    while (pending.length > 0) {
      const current = pending[pending.length - 1];
      const first = subfolderStart[current];
      const end = subfolderStart[current + 1];
      if (state[current] === 0) {
        state[current] = 1;
        for (let i = first; i < end; i++) {
          const sub = subfolderIds[i];
          if (sub >= 0 && state[sub] === 0) pending.push(sub);
        }
        continue;
      }
      pending.pop();
      if (state[current] === 1) {
        let size = folderBytes ? folderBytes.bytes(current, counted) : getDirSize(current);
        if (elsewhereBytes) size += elsewhereBytes(current, counted);
        const record = folderRecord(current);
        let count = record ? record.length - 3 : 0;
        if (elsewhereFileCount) count += elsewhereFileCount(current);
        for (let i = first; i < end; i++) {
          const sub = subfolderIds[i];
          if (sub >= 0 && state[sub] === 2) {
            size += sizes[sub];
            count += files[sub];
          }
        }
        sizes[current] = size;
        files[current] = count;
        state[current] = 2;
      }
    }
    return cache;
  }

  // The parent of every folder by id; the root is its own parent. A folder in
  // no subfolder list (other than the root) has none.
  let parentFolderIds = [];

  function buildParentLookup() {
    const parents = [];
    parents[0] = 0;
    subfolderIndex();
    for (let id = 0; id < numDirs; id++) {
      for (let i = subfolderStart[id]; i < subfolderStart[id + 1]; i++) {
        if (subfolderIds[i] >= 0) parents[subfolderIds[i]] = id;
      }
    }
    parentFolderIds = parents;
  }

  function parentFolderId(id) {
    return parentFolderIds[id];
  }

  // Snapshots of a POSIX root (a single leading "/") show "/" separators and
  // the root "/"; Windows roots (a drive letter, //server/share) use "\".
  // Shown and exported paths use displaySeparator.
  const isPosixSnapshot = /^\/(?!\/)/.test(getDirNameAndPath(0) || sourceRoot);
  const displaySeparator = isPosixSnapshot ? '/' : '\\';

  function toDisplayPath(recordPath) {
    return isPosixSnapshot ? recordPath : recordPath.replace(/\//g, '\\');
  }

  return {
    folderRecord, getDirNameAndPath, getDirName, getDirModified, getSubdirs, subfolderIndexes, getDirSize,
    getDirTreeSize, getDirTreeFileCount, getPathToDir, getFolderIdFromPath, buildParentLookup, parentFolderId, countFolderBytesWith,
    countElsewhereBytesWith, isPosixSnapshot, displaySeparator, toDisplayPath,
  };
})();
