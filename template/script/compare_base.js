// The earlier snapshot a page carries when it was written compared with one
// (the command line's -compare): each earlier folder with the total of its
// files and only the files that are not as they are now; the rest are this
// page's own. The block is checked as strictly as a chosen file's records.
//
//   baseDataOfPage(doc) -> the block's JSON value, or null for none
//   snapshotFromBaseSteps(data, own) -> a generator of steps whose result is
//       the earlier snapshot in the shape parseSnapshotPage gives (throws a
//       BaseDataError)
//
// Each folder of data.folders: ["name*0*time" (the root's: "path*0*time"), "bytes", "subfolder IDs",
// match (this page's folder at its place, or -1), "positions" (the places of
// that folder's files that differ), entry...].

import { entrySize, isSubfolderList, latestGenerationTime, linkFolders, recordEntryFault, snapshotRootPrefix, stepBudget } from './compare_records.js';
import { addSizes, sizeFromText } from './exact_sizes.js';
import { pageTexts } from './page_texts.js';
import { splitRecordEntry } from './text.js';

export function BaseDataError(message) {
  this.message = message;
}
BaseDataError.prototype.name = 'BaseDataError';

function refuseBase(folder) {
  throw new BaseDataError(pageTexts.compare.baseDamaged(folder + 1));
}

export function baseDataOfPage(doc) {
  const element = doc.getElementById('compare_base_data');
  if (!element) return null;
  try {
    return JSON.parse(element.textContent);
  } catch (e) {
    throw new BaseDataError(pageTexts.compare.baseDamaged(0));
  }
}

// The positions of a folder's files that differ: ascending and inside it.
function differingPositions(text, fileCount, id) {
  const marks = new Uint8Array(fileCount);
  if (text === '') return marks;
  if (!isSubfolderList(text)) refuseBase(id);
  let previous = -1;
  for (const part of text.split('*')) {
    const at = Number(part);
    if (at <= previous || at >= fileCount) refuseBase(id);
    marks[at] = 1;
    previous = at;
  }
  return marks;
}

// Markup text as the records hold it: what the writer escapes never stands
// bare, and every "&" starts a character reference. The views put these
// strings into markup as they are.
const unsafeMarkupText = /[\u0000-\u001f\u007f"<>]|&(?!(?:amp|lt|gt|quot|apos|#\d{1,7}|#[xX][0-9a-fA-F]{1,6});)/;

function isEntry(text, isFolder) {
  return recordEntryFault(text, isFolder) === null && !unsafeMarkupText.test(text);
}

// Each row's parent from the subfolder lists, as far as they are lists of
// later rows; linkFolders checks the rest. A row no list names is refused.
function parentsOfRows(rows) {
  const parents = new Int32Array(rows.length).fill(-1);
  for (let id = 0; id < rows.length; id++) {
    const list = Array.isArray(rows[id]) ? rows[id][2] : '';
    if (typeof list !== 'string' || !isSubfolderList(list) || list === '') continue;
    for (const text of list.split('*')) {
      const sub = Number(text);
      if (sub > id && sub < rows.length && parents[sub] === -1) parents[sub] = id;
    }
  }
  for (let id = 1; id < rows.length; id++) if (parents[id] < 0) refuseBase(id);
  return parents;
}

function checkedRow(row, id, ownCount) {
  if (!Array.isArray(row) || row.length < 5) refuseBase(id);
  for (let i = 0; i < row.length; i++) {
    if (i === 3 ? !Number.isInteger(row[i]) : typeof row[i] !== 'string') refuseBase(id);
  }
  if (!isEntry(row[0], true) || !/^\d{1,39}$/.test(row[1]) || !isSubfolderList(row[2])) refuseBase(id);
  if (row[3] < -1 || row[3] >= ownCount) refuseBase(id);
  for (let i = 5; i < row.length; i++) if (!isEntry(row[i], false)) refuseBase(id);
  return row;
}

export function* snapshotFromBaseSteps(data, own) {
  if (data === null || typeof data !== 'object' || !Array.isArray(data.folders) || data.folders.length === 0) refuseBase(0);
  const stamp = data.generatedAt;
  if (stamp !== null && !(Number.isInteger(stamp) && stamp >= 0 && stamp <= latestGenerationTime)) refuseBase(0);
  const count = data.folders.length;
  const ownCount = own.folderPaths.length;
  const folderPaths = new Array(count);
  const folderTimes = new Array(count);
  const folderSizes = new Array(count);
  const subfolderLists = new Array(count);
  const fileStart = new Int32Array(count + 1);
  const fileEntries = [];
  const matched = new Uint8Array(ownCount);
  const parents = parentsOfRows(data.folders);
  const spent = stepBudget(65536);
  for (let id = 0; id < count; id++) {
    const row = checkedRow(data.folders[id], id, ownCount);
    const folder = splitRecordEntry(row[0]);
    // Below the root a row names its folder: the path is its parent's and the name.
    if (id > 0 && folder[0].indexOf('/') >= 0) refuseBase(id);
    folderPaths[id] = id === 0 ? folder[0] : snapshotRootPrefix(folderPaths[parents[id]]) + folder[0];
    folderTimes[id] = folder[2];
    subfolderLists[id] = row[2];
    fileStart[id] = fileEntries.length;
    let bytes = 0;
    const match = row[3];
    let items = row.length;
    if (match >= 0) {
      if (matched[match]) refuseBase(id);
      matched[match] = 1;
      const start = own.fileStart[match];
      const differs = differingPositions(row[4], own.fileStart[match + 1] - start, id);
      for (let k = 0; k < differs.length; k++) {
        if (differs[k]) continue;
        const entry = own.fileEntries[start + k];
        fileEntries.push(entry);
        bytes = addSizes(bytes, entrySize(entry));
      }
      items += differs.length;
    } else if (row[4] !== '') {
      refuseBase(id);
    }
    for (let i = 5; i < row.length; i++) {
      fileEntries.push(row[i]);
      bytes = addSizes(bytes, entrySize(row[i]));
    }
    // The total the writer stated must be the one these files make.
    if (String(bytes) !== String(sizeFromText(row[1]))) refuseBase(id);
    folderSizes[id] = bytes;
    if (spent(items)) yield 0.8 * id / count;
  }
  fileStart[count] = fileEntries.length;
  // The links are checked as another page's are.
  yield* linkFolders(folderPaths, subfolderLists, refuseBase, 0.8, 0.2);
  return {
    title: typeof data.title === 'string' ? data.title : '',
    generatedAt: stamp,
    generatedText: '',
    folderPaths: folderPaths,
    folderTimes: folderTimes,
    folderSizes: folderSizes,
    fileStart: fileStart,
    fileEntries: fileEntries,
    parents: parents,
  };
}
