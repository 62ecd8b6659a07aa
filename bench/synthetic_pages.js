'use strict';
// The synthetic snapshots the page benchmarks open: one folder per ten files,
// ten subfolders per folder, and optionally one big folder as the root's last
// subfolder. They are written record by record, so a million files never sit
// in memory as objects, with the built template (or another) around the records.
const fs = require('node:fs');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

const sourceRoot = '/bench/root';

const MB = 1024 * 1024;
const largeExtensions = ['mp4', 'iso', 'mkv', 'vmdk', 'img'];

// The k-th large file: sizes spread evenly on a log scale from 101 MB to
// 8 GB (by fractions of the golden ratio), as videos and disk images are.
function largeFileSize(k) {
  const fraction = ((k + 1) * 0.6180339887498949) % 1;
  return Math.floor(101 * MB * Math.pow(81, fraction));
}

// File i of count in a folder of skewed sizes: its rank r is a fixed shuffle
// of the files, and its size 8 GB / r (Zipf's law).
function skewedSize(i, count) {
  const rank = (i * 7919) % count + 1;
  return Math.floor(8192 * MB / rank);
}

// What a snapshot holds:
//   files           the files spread over the folders, ten in each
//   bigFolderFiles  the files of the big folder "big" below the root (default none)
//   bigFolderSizes  "even": each below 3 MB (default); "skewed": as in a real
//                   folder, a few files hold most of the bytes (the file of
//                   rank r about 8 GB / r), so thousands of them are big
//                   enough to be drawn in a treemap
//   largeFileEvery  every so many files of the folders one is a video or disk
//                   image of 101 MB to 8 GB (default none; the other files
//                   are below 5 MB)
//   extensions      cycled over the file names (default only "dat")
//   sizeFacts       write the size facts block after the records, as new pages
//                   have it (default true): sizes on disk by the default rule
//                   of 4096-byte blocks, and every sharedEvery-th file (default
//                   1000; 0 for none) a second name of a file two folders before
//   fate(n)         what becomes of file n in a later snapshot: "kept" (default),
//                   "changed" (one byte larger), "removed", or "added beside"
//                   (kept, with a new file next to it)
// Calls emit(text) with the record lines in the snapshot's order and returns
// the counts for the page header (bigId: the big folder's id, where there is one).
function emitRecords(shape, emit) {
  const {
    files: fileCount, bigFolderFiles = 0, bigFolderSizes = 'even', largeFileEvery = 0, extensions = ['dat'],
    fate = () => 'kept', sizeFacts = true, sharedEvery = 1000,
  } = shape;
  // File n shares its file with file n - sharedDistance when n is a sharer.
  const sharedDistance = 15;
  const isSharer = (n) => sizeFacts && sharedEvery > 0 && n >= sharedDistance && n % sharedEvery === sharedEvery - 1;
  const sharedPlaces = new Map();  // file number -> [folder id, position] of the first names
  const shared = [];
  // Folders numbered breadth first (parent of k is (k-1)/10), written depth first.
  const folderCount = Math.max(1, Math.floor(fileCount / 10));
  const children = Array.from({ length: folderCount }, () => []);
  for (let k = 1; k < folderCount; k++) children[Math.floor((k - 1) / 10)].push(k);
  const order = [];
  const stack = [0];
  while (stack.length) {
    const k = stack.pop();
    order.push(k);
    for (let i = children[k].length - 1; i >= 0; i--) stack.push(children[k][i]);
  }
  const idOf = new Int32Array(folderCount);
  order.forEach((k, id) => { idOf[k] = id; });
  const bigId = bigFolderFiles > 0 ? folderCount : undefined;  // written last, below the root

  const extension = (n) => extensions[n % extensions.length];
  const isLarge = (n) => largeFileEvery > 0 && n % largeFileEvery === largeFileEvery - 1;
  const entry = (name, size) => `"${name}*${size}*${1600000000 + (size % 86400) * 100}"`;
  const paths = new Array(folderCount);
  let totalSize = 0;
  let files = 0;
  const record = (path, entries, subfolders) => {
    const fields = [`"${path}*0*1600000000"`];
    let bytes = 0;
    for (const [name, size] of entries) {
      fields.push(entry(name, size));
      bytes += size;
    }
    totalSize += bytes;
    files += entries.length;
    fields.push(String(bytes), `"${subfolders.join('*')}"`);
    emit(`D.p([${fields.join(',')}])\n`);
  };

  let fileNo = 0;
  for (const k of order) {
    const parent = k === 0 ? -1 : Math.floor((k - 1) / 10);
    paths[k] = k === 0 ? sourceRoot : `${paths[parent]}/folder ${k}`;
    const entries = [];
    for (let i = 0; i < 10 && fileNo < fileCount; i++, fileNo++) {
      const large = isLarge(fileNo) ? Math.floor(fileNo / largeFileEvery) : -1;
      const name = `file_${fileNo}.${large >= 0 ? largeExtensions[large % largeExtensions.length] : extension(fileNo)}`;
      const sharer = isSharer(fileNo) && large < 0 && sharedPlaces.has(fileNo - sharedDistance);
      const size = large >= 0 ? largeFileSize(large) : ((sharer ? fileNo - sharedDistance : fileNo) * 7919) % 5000000;
      const what = fate(fileNo);
      if (what === 'removed') continue;
      if (isSharer(fileNo + sharedDistance) && large < 0) sharedPlaces.set(fileNo, [idOf[k], entries.length]);
      if (sharer) shared.push([2, ...sharedPlaces.get(fileNo - sharedDistance), idOf[k], entries.length]);
      entries.push([name, what === 'changed' ? size + 1 : size]);
      if (what === 'added beside') entries.push([`file_${fileNo}_new.${extension(fileNo)}`, size]);
    }
    const subfolders = children[k].map((c) => idOf[c]);
    if (k === 0 && bigId !== undefined) subfolders.push(bigId);
    record(paths[k], entries, subfolders);
  }
  if (bigId !== undefined) {
    const size = bigFolderSizes === 'skewed' ? (i) => skewedSize(i, bigFolderFiles) : (i) => (i * 104729) % 3000000;
    const entries = Array.from({ length: bigFolderFiles }, (_, i) => [`big_${i}.${extension(i)}`, size(i)]);
    record(`${sourceRoot}/big`, entries, []);
  }
  const facts = sizeFacts ? { unit: 4096, onDisk: [], shared, sameFolder: [] } : null;
  return { folders: folderCount + (bigId === undefined ? 0 : 1), files, totalSize, bigId, sizeFacts: facts };
}

// As lumenfold writes a big snapshot: a line that ends the records' script
// and begins the next between two records, once the records since the last
// such line reach a quarter of a megabyte.
const scriptBlockSeparator = '</script><script>\n';
const scriptBlockBytes = 256 * 1024;

// Writes the records of the shape between before and after; returns the
// counts. scriptBlocks: spread them over several scripts (default), as
// lumenfold does; false writes them as one script, as older versions did.
function writeRecords(file, shape, before = '', after = '', { scriptBlocks = true } = {}) {
  const fd = fs.openSync(file, 'w');
  let chunk = '\uFEFF' + before;
  let sinceSeparator = 0;
  const counts = emitRecords(shape, (line) => {
    if (scriptBlocks && sinceSeparator >= scriptBlockBytes) {
      chunk += scriptBlockSeparator;
      sinceSeparator = 0;
    }
    sinceSeparator += line.length;
    chunk += line;
    if (chunk.length > 1 << 20) {
      fs.writeSync(fd, chunk);
      chunk = '';
    }
  });
  fs.writeSync(fd, chunk + after);
  fs.closeSync(fd);
  return counts;
}

// Writes the viewer page of the shape; header: { title, generatedAt } of the
// snapshot; template: the text of the template (default the built one);
// options: those of writeRecords. Returns the counts.
function writeSyntheticPage(file, shape, header = {}, template = readTemplate(), options = {}) {
  const counts = emitRecords(shape, () => {});  // the header carries them, before the records
  const values = placeholderValues({ ...header, numFiles: counts.files, numDirs: counts.folders,
    totalSize: counts.totalSize, sourceRoot });
  const [before, after] = splitTemplate(fillPlaceholders(template, values));
  if (!counts.sizeFacts) return writeRecords(file, shape, before, after, options);
  const end = after.lastIndexOf('</body>');
  const block = `<script type="application/json" id="size_data">${JSON.stringify(counts.sizeFacts)}</script>\n`;
  return writeRecords(file, shape, before, end < 0 ? after : after.slice(0, end) + block + after.slice(end), options);
}

module.exports = { writeRecords, writeSyntheticPage };
