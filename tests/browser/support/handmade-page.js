'use strict';
// Pages made without running lumenfold: the built template.html with its
// placeholders filled and records written here, the way the page writer does.
// Used for snapshots that cannot be taken on this system (C:/Data, //nas/share)
// and for synthetic pages of any size.
const fs = require('node:fs');
const path = require('node:path');
const { buildDir } = require('./lumenfold');

const templatePath = path.join(buildDir, 'bin', 'template.html');

function readTemplate() {
  return fs.readFileSync(templatePath, 'utf8');
}

// A name or path as the record writer cleans it: "\" doubled for the script
// string, markup characters and "*" as character references, control
// characters as numeric references, U+2028/U+2029 escaped.
function cleanRecordText(text) {
  let out = '';
  for (const ch of String(text)) {
    const code = ch.codePointAt(0);
    if (ch === '\\') out += '\\\\';
    else if (ch === '&') out += '&amp;';
    else if (ch === '<') out += '&lt;';
    else if (ch === '>') out += '&gt;';
    else if (ch === '"') out += '&quot;';
    else if (ch === '*') out += '&#42;';
    else if (code < 0x20 || code === 0x7F) out += `&#${code};`;
    else if (code === 0x2028) out += '\\u2028';
    else if (code === 0x2029) out += '\\u2029';
    else out += ch;
  }
  return out;
}

// Numbers a folder tree depth first (the snapshot's order) and returns the
// folders with their ids, full paths and subfolder ids.
//   tree: { name (the root: its full path), modified, files: [{ name, size, modified }], folders: [...] }
function flattenTree(tree) {
  const folders = [];
  function visit(node, fullPath) {
    const entry = { id: folders.length, path: fullPath, modified: node.modified ?? '', files: node.files ?? [], subdirs: [] };
    folders.push(entry);
    for (const child of node.folders ?? []) {
      const childPath = fullPath.endsWith('/') ? fullPath + child.name : `${fullPath}/${child.name}`;
      entry.subdirs.push(visit(child, childPath));
    }
    return entry.id;
  }
  visit(tree, tree.name);
  return folders;
}

function recordLine(folder) {
  const fields = [`"${cleanRecordText(folder.path)}*0*${folder.modified}"`];
  let bytes = 0;
  for (const file of folder.files) {
    const size = file.size ?? '';
    fields.push(`"${cleanRecordText(file.name)}*${size}*${file.modified ?? ''}"`);
    bytes += Number(size) || 0;
  }
  fields.push(String(bytes));
  fields.push(`"${folder.subdirs.join('*')}"`);
  return `D.p([${fields.join(',')}])\n`;
}

function jsStringText(text) {
  return String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"');
}

// Replaces every placeholder in one pass, as the page writer does.
function fillPlaceholders(template, values) {
  return template.replace(/\[(TITLE|APP LINK|APP NAME|APP VER|GEN TIME|GEN DATE|GEN STAMP|PAGE LANG|NUM FILES|NUM DIRS|NUM RECORDS|TOT SIZE|LINK FILES|LINK ROOT|SOURCE ROOT|LINK PROTOCOL)\]/g,
    (p) => values[p] ?? p);
}

// The filled text before and after the place of the records.
function splitTemplate(filled) {
  const split = filled.indexOf('[DIR DATA]');
  if (split < 0) throw new Error('template has no data placeholder');
  return [filled.slice(0, split), filled.slice(split + '[DIR DATA]'.length)];
}

// The placeholder values of a snapshot, as the page writer fills them.
function placeholderValues({ title = 'Snapshot', generatedAt = 1589447100, numFiles, numDirs, numRecords, totalSize, linkFiles = false, linkRoot = '',
  linkProtocol, sourceRoot, pageLanguage = '' }) {
  const root = linkFiles ? linkRoot : '';
  const protocol = linkProtocol ?? (linkFiles && /^.:\//.test(root) ? 'file://' : '');
  return {
    '[TITLE]': title,
    '[APP LINK]': 'https://lumenfold.example.org/',
    '[APP NAME]': 'Lumenfold',
    '[APP VER]': '1.0',
    '[GEN TIME]': '9:05',
    '[GEN DATE]': '2020/5/14',
    '[GEN STAMP]': String(generatedAt),
    '[PAGE LANG]': pageLanguage,
    '[NUM FILES]': String(numFiles),
    '[NUM DIRS]': String(numDirs),
    // The records the page holds; the header's count may be a whole tree's.
    '[NUM RECORDS]': String(numRecords ?? numDirs),
    '[TOT SIZE]': String(totalSize),
    '[LINK FILES]': linkFiles ? 'true' : 'false',
    '[LINK ROOT]': jsStringText(root),
    '[SOURCE ROOT]': jsStringText(sourceRoot),
    '[LINK PROTOCOL]': protocol,
  };
}

// Fills the template for the given snapshot and returns the page text.
//   options: { title, linkFiles, linkRoot, linkProtocol, sourceRoot, pageLanguage (zh, en or ''), template }
function pageText(tree, options = {}) {
  const folders = flattenTree(tree);
  const values = placeholderValues({
    ...options,
    numFiles: folders.reduce((n, f) => n + f.files.length, 0),
    numDirs: folders.length,
    totalSize: folders.reduce((n, f) => n + f.files.reduce((m, x) => m + (Number(x.size) || 0), 0), 0),
    sourceRoot: options.sourceRoot ?? cleanRecordText(tree.name),
  });
  const [before, after] = splitTemplate(fillPlaceholders(options.template ?? readTemplate(), values));
  return '\uFEFF' + before + folders.map(recordLine).join('') + after;
}

function writePage(file, tree, options) {
  fs.writeFileSync(file, pageText(tree, options));
  return file;
}

// The snapshot every viewer test knows: C:/Data with readme.txt and x&y.txt,
// the empty folder "A b" and Pics with a.jpg and b.jpg (details unreadable).
function workedExample(root = 'C:/Data', extraRootFiles = []) {
  return {
    name: root,
    modified: 1589457600,
    files: [
      { name: 'readme.txt', size: 1200, modified: 1589457000 },
      { name: 'x&y.txt', size: 5, modified: 1589457300 },
      ...extraRootFiles,
    ],
    folders: [
      { name: 'A b', modified: 1589457000 },
      { name: 'Pics', modified: 1589457300, files: [
        { name: 'a.jpg', size: 2048, modified: 1614587415 },
        { name: 'b.jpg', size: '', modified: '' },
      ] },
    ],
  };
}

module.exports = {
  templatePath, readTemplate, cleanRecordText, flattenTree, recordLine, placeholderValues, fillPlaceholders, splitTemplate,
  pageText, writePage, workedExample,
};
