// Sizes as the page counts them, from the size facts block after the records
// (id size_data): a file with several names in the snapshot counts its bytes
// once in every folder that holds one or more of them, and each file's size
// on disk beside its length. A page without the block (older pages, custom
// templates) counts as before: record lengths, per name, and no mode.
//
// The two modes are 'apparent' (the record lengths) and 'disk' (the size on
// disk). Interface:
//   loadSizeFacts()                        reads the block, once, before the first listing;
//                                          false when the page has none
//   hasSizeFacts(), sizeModes, shownSizeMode(), setShownSizeMode(mode)
//   ownFilesBytes(id), subfoldersBytes(id, summed)   the two parts of a listing's total
//   fileSizeIn(folderId, position, lengthText, mode)  one name's size (text or number, '' unknown)
//   shownFileSize(folderId, position, lengthText)     the same in the shown mode
//   entryLengthText(folderId, position)    the record's length field of a name
//   firstNameIndex(folderId)               the number of the folder's first file among
//                                          all files of the snapshot, in record order
//   sharedGroupOf(folderId, position)      the group index of a name with others, or -1
//   sharedGroupInfo(group)                 { names, linkCount }
//   recountedPositions(folderId)           positions of names whose bytes the folder counts
//                                          already, or null
//   childRecountedBytes(folderId, childId, mode)  bytes a subfolder shares with earlier items
//   createOncePerFile()                    test(folderId, position): true the first time a file is met
//   sameFolderTarget(id)                   the folder a folder is the same real folder as, or -1
//   sparseFile(apparentBytes, diskBytes)   whether a name reads as sparse or compressed
//   sharedSavings(mode), sharedFileCounts() -> { files, names }, sameFolderIds()

import { numDirs } from './config.js';
import { countFolderBytesWith, folderRecord, getDirSize, parentFolderId } from './model.js';

export const sizeModes = ['apparent', 'disk'];

let sizeFacts = null;
let sizeModeShown = 'apparent';

// A file "much smaller on disk" than its length: at most half of it, and at
// least 64 KB less, so that small files kept inside their folder entry by
// the file system (0 blocks) are not flagged.
const sparseGapBytes = 64 * 1024;

export function sparseFile(apparentBytes, diskBytes) {
  const length = Number(apparentBytes);
  const onDisk = Number(diskBytes);
  if (!(length > 0) || !(onDisk >= 0)) return false;
  return onDisk * 2 <= length && length - onDisk >= sparseGapBytes;
}

export function hasSizeFacts() {
  return sizeFacts !== null;
}

export function shownSizeMode() {
  return sizeModeShown;
}

export function setShownSizeMode(mode) {
  sizeModeShown = sizeFacts && mode === 'disk' ? 'disk' : 'apparent';
}

// The length field of the entry at position of folder id's files: text, as
// the record has it ('' when unknown or when there is no such entry).
export function entryLengthText(folderId, position) {
  const record = folderRecord(folderId);
  if (!record || position < 0 || position >= record.length - 3) return '';
  const entry = String(record[position + 1]);
  const first = entry.indexOf('*');
  if (first < 0) return '';
  const second = entry.indexOf('*', first + 1);
  return entry.substring(first + 1, second < 0 ? entry.length : second);
}

export function loadSizeFacts() {
  sizeFacts = readSizeFacts();
  if (sizeFacts) countFolderBytesWith({ shownMode: shownSizeMode, bytes: folderCountedBytes });
  return sizeFacts !== null;
}

function readSizeFacts() {
  const block = document.getElementById('size_data');
  if (!block) return null;
  let data;
  try {
    data = JSON.parse(block.textContent);
  } catch (e) {
    return null;
  }
  if (!data || typeof data !== 'object' || Array.isArray(data)) return null;
  const unit = Number.isInteger(data.unit) && data.unit > 0 ? data.unit : 1;

  // Names are numbered across the snapshot: folder id's files are
  // fileStart[id] up to fileStart[id + 1], in record order.
  const fileStart = new Float64Array(numDirs + 1);
  for (let id = 0; id < numDirs; id++) {
    const record = folderRecord(id);
    fileStart[id + 1] = fileStart[id] + (record ? record.length - 3 : 0);
  }
  const fileCount = fileStart[numDirs];
  const nameIndex = function (folderId, position) {
    const id = Number(folderId);
    if (!(id >= 0 && id < numDirs) || !(position >= 0) || position >= fileStart[id + 1] - fileStart[id]) return -1;
    return fileStart[id] + position;
  };

  let dense = null;
  let sparse = null;
  if (Array.isArray(data.onDiskDense) && data.onDiskDense.length === fileCount) {
    dense = data.onDiskDense;
  } else if (Array.isArray(data.onDisk)) {
    sparse = new Map();
    for (let i = 0; i + 2 < data.onDisk.length; i += 3) {
      const at = nameIndex(data.onDisk[i], data.onDisk[i + 1]);
      const bytes = Number(data.onDisk[i + 2]);
      if (at >= 0 && bytes >= 0) sparse.set(at, bytes);
    }
  }

  const groups = [];
  const groupOfName = new Map();
  for (const group of Array.isArray(data.shared) ? data.shared : []) {
    if (!Array.isArray(group) || group.length < 5) continue;
    const names = [];
    const listed = new Set();
    for (let i = 1; i + 1 < group.length; i += 2) {
      const at = nameIndex(group[i], group[i + 1]);
      if (at < 0 || listed.has(at) || groupOfName.has(at)) continue;
      listed.add(at);
      names.push(Number(group[i]), Number(group[i + 1]), at);
    }
    if (names.length < 6) continue;
    for (let i = 2; i < names.length; i += 3) groupOfName.set(names[i], groups.length);
    groups.push({ names: names, linkCount: Number(group[0]) || names.length / 3 });
  }

  const sameFolder = new Map();
  for (const pair of Array.isArray(data.sameFolder) ? data.sameFolder : []) {
    if (Array.isArray(pair) && folderRecord(pair[0]) && folderRecord(pair[1])) sameFolder.set(Number(pair[0]), Number(pair[1]));
  }

  return {
    unit: unit, fileStart: fileStart, nameIndex: nameIndex, dense: dense, sparse: sparse,
    groups: groups, groupOfName: groupOfName, sameFolder: sameFolder,
    ownDisk: null,     // by folder: the size on disk of its own files, made when first asked
    recounted: null,   // made with the groups: see countSharedFiles
  };
}

// A name's size on disk: the listed value, else its length rounded up to the
// allocation unit; '' when the length is unknown.
function diskBytesOf(at, lengthText) {
  if (lengthText === '' || at < 0) return '';
  if (sizeFacts.dense) return Number(sizeFacts.dense[at]) || 0;
  const listed = sizeFacts.sparse ? sizeFacts.sparse.get(at) : undefined;
  if (listed !== undefined) return listed;
  const length = Number(lengthText) || 0;
  return Math.ceil(length / sizeFacts.unit) * sizeFacts.unit;
}

export function fileSizeIn(folderId, position, lengthText, mode) {
  if (mode !== 'disk' || !sizeFacts) return lengthText;
  return diskBytesOf(sizeFacts.nameIndex(folderId, position), lengthText);
}

export function firstNameIndex(folderId) {
  return sizeFacts ? sizeFacts.fileStart[folderId] : 0;
}

export function shownFileSize(folderId, position, lengthText) {
  return sizeModeShown === 'disk' ? fileSizeIn(folderId, position, lengthText, 'disk') : lengthText;
}

// The size on disk of each folder's own files, read from every entry once.
// The length is read digit by digit: cutting out a million texts and
// converting them takes several times longer, and the header needs the
// total at start-up.
export function ownDiskBytes() {
  if (sizeFacts.ownDisk) return sizeFacts.ownDisk;
  const own = new Float64Array(numDirs);
  const unit = sizeFacts.unit;
  const byRule = !sizeFacts.dense && (!sizeFacts.sparse || sizeFacts.sparse.size === 0);
  for (let id = 0; id < numDirs; id++) {
    const record = folderRecord(id);
    if (!record) continue;
    let sum = 0;
    let at = sizeFacts.fileStart[id];
    for (let i = 1; i < record.length - 2; i++, at++) {
      const entry = record[i];
      let k = typeof entry === 'string' ? entry.indexOf('*') + 1 : 0;
      if (k === 0) continue;
      const start = k;
      let length = 0;
      for (let c = entry.charCodeAt(k); c >= 48 && c <= 57; c = entry.charCodeAt(++k)) length = length * 10 + (c - 48);
      if (k === start) continue;  // unknown length: no size on disk either
      if (k < entry.length && entry.charCodeAt(k) !== 42) {
        // Not plain digits up to the next field: read as the views read it.
        const second = entry.indexOf('*', start);
        length = Number(entry.substring(start, second < 0 ? entry.length : second)) || 0;
      }
      sum += byRule ? Math.ceil(length / unit) * unit : diskBytesOf(at, String(length));
    }
    own[id] = sum;
  }
  sizeFacts.ownDisk = own;
  return own;
}

// Each group's names walk up the tree until they reach a folder the group
// has reached already: there its bytes are counted a second time, so that
// folder (and, through the subtree sums, each folder above it) takes them
// off again. A walk ends at the first such folder, so the work is names ×
// depth at most and nothing for files of one name. Where the second arrival
// came from says which part of that folder's listing holds the bytes twice:
// its own files (a name of them), or a subfolder.
function countSharedFiles() {
  if (sizeFacts.recounted) return sizeFacts.recounted;
  const modes = {};
  for (const mode of sizeModes) {
    modes[mode] = { excess: new Float64Array(numDirs), ownExcess: new Float64Array(numDirs),
      subfolderExcess: new Float64Array(numDirs), saved: 0 };
  }
  const recountedNames = new Map();  // folder -> Set of the positions of its recounted names
  const childExcess = new Map();  // folder -> Map(subfolder -> { apparent, disk })
  // By folder, the last group that reached it at all, through a name of
  // its own files, and through a subfolder.
  const reached = new Int32Array(numDirs);
  const reachedByOwn = new Int32Array(numDirs);
  const reachedBySub = new Int32Array(numDirs);
  sizeFacts.groups.forEach(function (group, g) {
    const stamp = g + 1;
    const names = group.names;
    for (let k = 0; k < names.length; k += 3) {
      const length = entryLengthText(names[k], names[k + 1]);
      const bytes = { apparent: Number(length) || 0, disk: Number(diskBytesOf(names[k + 2], length)) || 0 };
      let at = names[k];
      let from = -1;  // the subfolder the walk came up from; -1 for the name's own folder
      for (let steps = 0; steps <= numDirs; steps++) {
        const byOwn = from < 0;
        const sameWay = byOwn ? reachedByOwn[at] === stamp : reachedBySub[at] === stamp;
        if (byOwn) reachedByOwn[at] = stamp;
        else reachedBySub[at] = stamp;
        if (reached[at] === stamp) {
          for (const mode of sizeModes) {
            modes[mode].excess[at] += bytes[mode];
            modes[mode].saved += bytes[mode];
            if (sameWay) (byOwn ? modes[mode].ownExcess : modes[mode].subfolderExcess)[at] += bytes[mode];
          }
          if (byOwn) {
            if (!recountedNames.has(at)) recountedNames.set(at, new Set());
            recountedNames.get(at).add(names[k + 1]);
          } else {
            if (!childExcess.has(at)) childExcess.set(at, new Map());
            const bySub = childExcess.get(at);
            const sum = bySub.get(from) || { apparent: 0, disk: 0 };
            sum.apparent += bytes.apparent;
            sum.disk += bytes.disk;
            bySub.set(from, sum);
          }
          break;
        }
        reached[at] = stamp;
        const up = at === 0 ? undefined : parentFolderId(at);
        if (up === undefined || up === at) break;
        from = at;
        at = up;
      }
    }
  });
  sizeFacts.recounted = { modes: modes, names: recountedNames, children: childExcess };
  return sizeFacts.recounted;
}

// The bytes folder id adds to its subtree's size, which the model sums up
// the tree; called once per folder and mode: no work beyond
// getDirSize for a page without shared files.
function folderCountedBytes(id, mode) {
  if (!sizeFacts) return getDirSize(id);
  const own = mode === 'disk' ? (sizeFacts.ownDisk || ownDiskBytes())[id] : getDirSize(id);
  if (sizeFacts.groups.length === 0) return own;
  return own - (sizeFacts.recounted || countSharedFiles()).modes[mode].excess[id];
}

// The two parts of a listing's counts line: its own files together and its
// subfolders together, each file once within its part (a file with names
// in both parts counts in both).
export function ownFilesBytes(id) {
  if (!sizeFacts) return getDirSize(id);
  const own = sizeModeShown === 'disk' ? ownDiskBytes()[id] : getDirSize(id);
  if (sizeFacts.groups.length === 0) return own;
  return own - countSharedFiles().modes[sizeModeShown].ownExcess[id];
}

export function subfoldersBytes(id, summed) {
  if (!sizeFacts || sizeFacts.groups.length === 0) return summed;
  const counted = countSharedFiles().modes[sizeModeShown];
  return summed - counted.subfolderExcess[id];
}

export function sharedGroupOf(folderId, position) {
  if (!sizeFacts || sizeFacts.groupOfName.size === 0) return -1;
  const group = sizeFacts.groupOfName.get(sizeFacts.nameIndex(folderId, position));
  return group === undefined ? -1 : group;
}

export function sharedGroupInfo(group) {
  const info = sizeFacts.groups[group];
  return { names: info.names.length / 3, linkCount: info.linkCount };
}

// The positions of the folder's names whose bytes it counts already (an
// earlier name of the same file is its own too), or null when it has none.
export function recountedPositions(folderId) {
  if (!sizeFacts || sizeFacts.groups.length === 0) return null;
  return countSharedFiles().names.get(Number(folderId)) || null;
}

export function childRecountedBytes(folderId, childId, mode) {
  if (!sizeFacts || sizeFacts.groups.length === 0) return 0;
  const bySub = countSharedFiles().children.get(Number(folderId));
  const sum = bySub ? bySub.get(Number(childId)) : undefined;
  return sum ? sum[mode] : 0;
}

// For views that gather the files of a subtree: true for a name whose file
// has not been met yet in this gathering.
export function createOncePerFile() {
  if (!sizeFacts || sizeFacts.groupOfName.size === 0) return function () { return true; };
  const met = new Set();
  return function (folderId, position) {
    const group = sharedGroupOf(folderId, position);
    if (group < 0) return true;
    if (met.has(group)) return false;
    met.add(group);
    return true;
  };
}

export function sharedFileCounts() {
  let names = 0;
  for (const group of sizeFacts ? sizeFacts.groups : []) names += group.names.length / 3;
  return { files: sizeFacts ? sizeFacts.groups.length : 0, names: names };
}

export function sharedSavings(mode) {
  if (!sizeFacts || sizeFacts.groups.length === 0) return 0;
  return countSharedFiles().modes[mode].saved;
}

export function sameFolderTarget(id) {
  if (!sizeFacts || sizeFacts.sameFolder.size === 0) return -1;
  const target = sizeFacts.sameFolder.get(Number(id));
  return target === undefined ? -1 : target;
}

export function sameFolderIds() {
  return sizeFacts ? Array.from(sizeFacts.sameFolder.keys()) : [];
}
