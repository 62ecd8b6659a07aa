// What changed between two snapshots, worked out on plain data.
//
//   snapshotFromRecords(records) -> snapshot    this page's own folder records
//                                               in the shape parseSnapshotPage gives
//   snapshotFromRecordsSteps(records)           the same as a generator of steps
//   compareSnapshots(own, other, ownIsAfter) -> comparison
//   compareSnapshotSteps(...)   the same as a generator yielding its progress
//   changesBelow(own, other, comparison, id) -> the changes in a subtree
//
// Folders match by their path below their snapshot's root, files by folder and
// name (names decoded, so two writers' escapes agree); a matched file changed
// when its size or time differs. Folders are only ever added or removed.
// "own" is the page's snapshot and "other" the chosen file's; ownIsAfter says
// which one is newer, so own-only items are added or removed.
//
// Every step's work is linear in the snapshots' sizes: no walk goes up or
// down a chain of folders once per folder.

import { entrySize, finishSteps, isSubfolderList, linkFolders, recordEntryFault, snapshotRootPrefix, stepBudget } from './compare_records.js';
import { addSizes, subtractSizes } from './exact_sizes.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';

const changeSame = 0;
export const changeChanged = 1;
export const changeOnlyHere = 2;  // in one snapshot only (the one whose array holds it)

// This page's records are checked as strictly as a chosen file's: a page
// whose own data was damaged says so, rather than blaming the chosen file.
export function OwnRecordsError(message) {
  this.message = message;
}
OwnRecordsError.prototype.name = 'OwnRecordsError';

// Records are counted from 1 for the reader, as lines are.
function refuseOwnRecord(id, fault) {
  throw new OwnRecordsError(pageTexts.compare.ownDamaged(id + 1, fault));
}

// What is wrong with one of this page's records as the script holds it
// (["path*0*time", "name*size*time"..., size, "ids"]), or null.
function ownRecordFault(record) {
  if (!Array.isArray(record) || record.length < 3) return pageTexts.recordFaults.notRecord;
  const sizeAt = record.length - 2;
  if (typeof record[sizeAt] !== 'number' || typeof record[sizeAt + 1] !== 'string') return pageTexts.recordFaults.notRecord;
  if (!isSubfolderList(record[sizeAt + 1])) return pageTexts.recordFaults.badSubfolderList;
  for (let i = 0; i < sizeAt; i++) {
    if (typeof record[i] !== 'string') return pageTexts.recordFaults.notRecord;
    const fault = recordEntryFault(record[i], i === 0);
    if (fault !== null) return fault;
  }
  return null;
}

export function snapshotFromRecords(records) {
  return finishSteps(snapshotFromRecordsSteps(records));
}

export function* snapshotFromRecordsSteps(records) {
  const count = records.length;
  if (count === 0) refuseOwnRecord(0, pageTexts.recordFaults.notRecord);
  const spent = stepBudget(65536);
  let files = 0;
  for (let id = 0; id < count; id++) {
    const fault = ownRecordFault(records[id]);
    if (fault !== null) refuseOwnRecord(id, fault);
    files += records[id].length - 3;
    if (spent(records[id].length)) yield 0.3 * id / count;
  }
  const folderPaths = new Array(count);
  const folderTimes = new Array(count);
  const folderSizes = new Array(count);
  const subfolderLists = new Array(count);
  const fileStart = new Int32Array(count + 1);
  const fileEntries = new Array(files);
  let at = 0;
  for (let id = 0; id < count; id++) {
    const record = records[id];
    const folder = splitRecordEntry(record[0]);
    folderPaths[id] = folder[0];
    folderTimes[id] = folder[2];
    fileStart[id] = at;
    let bytes = 0;
    for (let i = 1; i < record.length - 2; i++) {
      const entry = record[i];
      fileEntries[at++] = entry;
      bytes = addSizes(bytes, entrySize(entry));
    }
    folderSizes[id] = bytes;
    subfolderLists[id] = record[record.length - 1];
    if (spent(record.length)) yield 0.3 + 0.3 * id / count;
  }
  fileStart[count] = at;
  const parents = yield* linkFolders(folderPaths, subfolderLists, refuseOwnRecord, 0.6, 0.4);
  return { folderPaths: folderPaths, folderTimes: folderTimes, folderSizes: folderSizes,
    fileStart: fileStart, fileEntries: fileEntries, parents: parents };
}

// A folder's key: its path below the root, decoded; the root's is empty.
// The steps yield progress from done to done + share.
function* folderMatchKeys(snapshot, done, share) {
  const prefix = snapshotRootPrefix(snapshot.folderPaths[0]);
  const keys = new Array(snapshot.folderPaths.length);
  keys[0] = '';
  for (let id = 1; id < keys.length; id++) {
    keys[id] = decodeHtmlText(snapshot.folderPaths[id].substring(prefix.length));
    if ((id & 16383) === 0) yield done + share * id / keys.length;
  }
  return keys;
}

function entryName(entry) {
  const star = entry.indexOf('*');
  return star < 0 ? entry : entry.substring(0, star);
}

// Size and time of an entry, the text after its name.
function entryDetails(entry) {
  const star = entry.indexOf('*');
  return star < 0 ? '' : entry.substring(star + 1);
}

// Matches the files of folder a of own with folder b of other. Entries that
// are the same text are the same file unchanged; the usual case is two lists
// in the same order, so they are walked side by side until they differ, and
// only the rest goes through a lookup by name.
function compareFolderFiles(own, a, other, b, result) {
  const ownEntries = own.fileEntries;
  const otherEntries = other.fileEntries;
  let i = own.fileStart[a];
  let j = other.fileStart[b];
  const ownEnd = own.fileStart[a + 1];
  const otherEnd = other.fileStart[b + 1];
  for (; i < ownEnd && j < otherEnd; i++, j++) {
    const x = ownEntries[i];
    const y = otherEntries[j];
    if (x === y) continue;
    if (entryName(x) !== entryName(y)) break;
    if (entryDetails(x) !== entryDetails(y)) {
      result.ownFiles[i] = changeChanged;
      result.changedPartner.set(i, j);
    }
  }
  if (i >= ownEnd && j >= otherEnd) return;
  const byName = new Map();
  for (let k = j; k < otherEnd; k++) byName.set(decodeHtmlText(entryName(otherEntries[k])), k);
  for (let k = i; k < ownEnd; k++) {
    const name = decodeHtmlText(entryName(ownEntries[k]));
    const partner = byName.get(name);
    if (partner === undefined) {
      result.ownFiles[k] = changeOnlyHere;
      continue;
    }
    byName.delete(name);
    if (entryDetails(ownEntries[k]) !== entryDetails(otherEntries[partner])) {
      result.ownFiles[k] = changeChanged;
      result.changedPartner.set(k, partner);
    }
  }
  for (const k of byName.values()) result.otherFiles[k] = changeOnlyHere;
}

// The nearest folder of own that stands where other's folder id (or, for an
// unmatched one, its nearest matched ancestor) stands; the root always
// matches, and -1 (no folder) is anchored there too.
function ownAnchor(result, id) {
  return id < 0 ? 0 : result.otherAnchor[id];
}

// Every other folder's anchor in one pass: parents come before their
// subfolders, so a folder takes its parent's anchor unless it matches itself.
function otherAnchors(other, ownMatch) {
  const anchors = new Int32Array(ownMatch.length);
  for (let id = 0; id < anchors.length; id++) {
    const parent = other.parents[id];
    anchors[id] = ownMatch[id] >= 0 ? ownMatch[id] : parent >= 0 ? anchors[parent] : 0;
  }
  return anchors;
}

export function compareSnapshots(own, other, ownIsAfter) {
  return finishSteps(compareSnapshotSteps(own, other, ownIsAfter));
}

export function* compareSnapshotSteps(own, other, ownIsAfter) {
  const ownCount = own.folderPaths.length;
  const otherCount = other.folderPaths.length;
  // Progress: a tenth for each pass over the folders, half for the files.
  const ownKeys = yield* folderMatchKeys(own, 0, 0.1);
  const otherKeys = yield* folderMatchKeys(other, 0.1, 0.1);
  const otherByKey = new Map();
  for (let id = 0; id < otherCount; id++) {
    otherByKey.set(otherKeys[id], id);
    if ((id & 65535) === 65535) yield 0.2 + 0.1 * id / otherCount;
  }
  const result = {
    ownIsAfter: ownIsAfter,
    otherMatch: new Int32Array(ownCount).fill(-1),  // own folder -> other folder
    ownMatch: new Int32Array(otherCount).fill(-1),  // other folder -> own folder
    otherAnchor: null,  // other folder -> own folder where its changes count (ownAnchor)
    ownFiles: new Uint8Array(own.fileEntries.length),
    otherFiles: new Uint8Array(other.fileEntries.length),
    changedPartner: new Map(),  // own file index -> other file index
  };
  for (let id = 0; id < ownCount; id++) {
    const match = otherByKey.get(ownKeys[id]);
    if ((id & 65535) === 65535) yield 0.3 + 0.1 * id / ownCount;
    if (match === undefined) continue;
    result.otherMatch[id] = match;
    result.ownMatch[match] = id;
  }
  result.otherAnchor = otherAnchors(other, result.ownMatch);
  yield 0.4;
  const spent = stepBudget(65536);
  for (let id = 0; id < ownCount; id++) {
    const match = result.otherMatch[id];
    if (match >= 0) compareFolderFiles(own, id, other, match, result);
    else result.ownFiles.fill(changeOnlyHere, own.fileStart[id], own.fileStart[id + 1]);
    const items = own.fileStart[id + 1] - own.fileStart[id] + (match >= 0 ? other.fileStart[match + 1] - other.fileStart[match] : 0);
    if (spent(items + 1)) yield 0.4 + 0.5 * id / ownCount;
  }
  for (let id = 0; id < otherCount; id++) {
    if (result.ownMatch[id] < 0) result.otherFiles.fill(changeOnlyHere, other.fileStart[id], other.fileStart[id + 1]);
  }
  yield 0.9;
  yield* countChanges(own, other, result);
  return result;
}

export function directionOf(result, onlyInOwn) {
  return onlyInOwn === result.ownIsAfter ? 'added' : 'removed';
}

// Changes counted into the subtree of every own folder (the folder itself not
// included), and the totals: files and folders, with the change in bytes.
function* countChanges(own, other, result) {
  const ownCount = own.folderPaths.length;
  const counts = { added: new Int32Array(ownCount), removed: new Int32Array(ownCount), changed: new Int32Array(ownCount) };
  const ownOnly = counts[directionOf(result, true)];
  const otherOnly = counts[directionOf(result, false)];
  const spent = stepBudget(262144);
  for (let id = 0; id < ownCount; id++) {
    for (let k = own.fileStart[id]; k < own.fileStart[id + 1]; k++) {
      const change = result.ownFiles[k];
      if (change === changeChanged) counts.changed[id]++;
      else if (change === changeOnlyHere) ownOnly[id]++;
    }
    if (id > 0 && result.otherMatch[id] < 0) ownOnly[own.parents[id] < 0 ? 0 : own.parents[id]]++;
    if (spent(own.fileStart[id + 1] - own.fileStart[id] + 1)) yield 0.9;
  }
  const otherCount = other.folderPaths.length;
  for (let id = 0; id < otherCount; id++) {
    let here = 0;
    for (let k = other.fileStart[id]; k < other.fileStart[id + 1]; k++) if (result.otherFiles[k] === changeOnlyHere) here++;
    if (id > 0 && result.ownMatch[id] < 0) here++;  // the folder itself
    if (spent(other.fileStart[id + 1] - other.fileStart[id] + 1)) yield 0.95;
    if (here === 0) continue;
    // Items of a folder that is only in other count where it would hang in own.
    otherOnly[ownAnchor(result, result.ownMatch[id] >= 0 ? id : other.parents[id])] += here;
  }
  const totals = { added: 0, removed: 0, changed: 0 };
  for (const kind of ['added', 'removed', 'changed']) {
    const list = counts[kind];
    for (let id = 0; id < ownCount; id++) totals[kind] += list[id];
    // Children come after their parents, so one pass from the end sums subtrees.
    for (let id = ownCount - 1; id > 0; id--) if (own.parents[id] >= 0) list[own.parents[id]] += list[id];
    yield 1;
  }
  let ownBytes = 0;
  let otherBytes = 0;
  for (let id = 0; id < ownCount; id++) ownBytes = addSizes(ownBytes, own.folderSizes[id]);
  for (let id = 0; id < otherCount; id++) otherBytes = addSizes(otherBytes, other.folderSizes[id]);
  totals.sizeChange = result.ownIsAfter ? subtractSizes(ownBytes, otherBytes) : subtractSizes(otherBytes, ownBytes);
  result.subtreeCounts = counts;
  result.totals = totals;
}

// The changes of own folder id's subtree, in the order a search shows them:
// folders, then files; each { snapshot: 'own'|'other', folder, entry (file
// index or -1 for the folder itself), change }. Folders both snapshots hold
// come first where resized (a mark per own folder) marks them, with the
// change 'resized'.
export function changesBelow(own, other, result, id, resized) {
  const resizedHere = [];
  const folders = [];
  const files = [];
  const inSubtree = new Uint8Array(own.folderPaths.length);
  inSubtree[id] = 1;
  for (let f = id + 1; f < inSubtree.length; f++) if (own.parents[f] >= 0 && inSubtree[own.parents[f]]) inSubtree[f] = 1;
  for (let f = id; f < inSubtree.length; f++) {
    if (!inSubtree[f]) continue;
    if (f !== id && result.otherMatch[f] < 0) folders.push({ snapshot: 'own', folder: f, entry: -1, change: directionOf(result, true) });
    else if (f !== id && resized && resized[f]) resizedHere.push({ snapshot: 'own', folder: f, entry: -1, change: 'resized' });
    for (let k = own.fileStart[f]; k < own.fileStart[f + 1]; k++) {
      const change = result.ownFiles[k];
      if (change === changeSame) continue;
      files.push({ snapshot: 'own', folder: f, entry: k, change: change === changeChanged ? 'changed' : directionOf(result, true) });
    }
  }
  const otherCount = other.folderPaths.length;
  for (let f = 0; f < otherCount; f++) {
    const matched = result.ownMatch[f] >= 0;
    if (matched && !inSubtree[result.ownMatch[f]]) continue;
    if (!matched && !inSubtree[ownAnchor(result, other.parents[f])]) continue;
    if (!matched) folders.push({ snapshot: 'other', folder: f, entry: -1, change: directionOf(result, false) });
    for (let k = other.fileStart[f]; k < other.fileStart[f + 1]; k++) {
      if (result.otherFiles[k] === changeOnlyHere) files.push({ snapshot: 'other', folder: f, entry: k, change: directionOf(result, false) });
    }
  }
  return resizedHere.concat(folders, files);
}
