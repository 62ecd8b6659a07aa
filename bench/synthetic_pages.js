'use strict';
// The synthetic snapshots the page benchmarks open: one folder per ten files,
// ten subfolders per folder, and optionally one big folder as the root's last
// subfolder. They are written record by record, so a million files never sit
// in memory as objects, with the built template around the records.
const fs = require('node:fs');
const { readTemplate, placeholderValues, fillPlaceholders, splitTemplate } = require('../tests/browser/support/handmade-page');

const sourceRoot = '/bench/root';

// What a snapshot holds:
//   files           the files spread over the folders, ten in each
//   bigFolderFiles  the files of the big folder "big" below the root (default none)
//   extensions      cycled over the file names (default only "dat")
//   fate(n)         what becomes of file n in a later snapshot: "kept" (default),
//                   "changed" (one byte larger), "removed", or "added beside"
//                   (kept, with a new file next to it)
// Calls emit(text) with the record lines in the snapshot's order and returns
// the counts for the page header (bigId: the big folder's id, where there is one).
function emitRecords(shape, emit) {
  const { files: fileCount, bigFolderFiles = 0, extensions = ['dat'], fate = () => 'kept' } = shape;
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
      const name = `file_${fileNo}.${extension(fileNo)}`;
      const size = (fileNo * 7919) % 5000000;
      const what = fate(fileNo);
      if (what === 'removed') continue;
      entries.push([name, what === 'changed' ? size + 1 : size]);
      if (what === 'added beside') entries.push([`file_${fileNo}_new.${extension(fileNo)}`, size]);
    }
    const subfolders = children[k].map((c) => idOf[c]);
    if (k === 0 && bigId !== undefined) subfolders.push(bigId);
    record(paths[k], entries, subfolders);
  }
  if (bigId !== undefined) {
    const entries = Array.from({ length: bigFolderFiles }, (_, i) => [`big_${i}.${extension(i)}`, (i * 104729) % 3000000]);
    record(`${sourceRoot}/big`, entries, []);
  }
  return { folders: folderCount + (bigId === undefined ? 0 : 1), files, totalSize, bigId };
}

// Writes the records of the shape between before and after; returns the counts.
function writeRecords(file, shape, before = '', after = '') {
  const fd = fs.openSync(file, 'w');
  let chunk = '\uFEFF' + before;
  const counts = emitRecords(shape, (line) => {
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
// snapshot. Returns the counts.
function writeSyntheticPage(file, shape, header = {}) {
  const counts = emitRecords(shape, () => {});  // the header carries them, before the records
  const values = placeholderValues({ ...header, numFiles: counts.files, numDirs: counts.folders,
    totalSize: counts.totalSize, sourceRoot });
  const [before, after] = splitTemplate(fillPlaceholders(readTemplate(), values));
  return writeRecords(file, shape, before, after);
}

module.exports = { writeRecords, writeSyntheticPage };
