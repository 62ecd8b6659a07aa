// The folder tree in the left pane, activation and the location hash.

import { numDirs, originalHash } from './config.js';
import { $, on } from './dom.js';
import { getDirName, getFolderIdFromPath, getPathToDir, isPosixSnapshot, subfolderIndexes } from './model.js';
import { pageTexts } from './page_texts.js';
import { createTree } from './tree.js';
import { readFolderViewHash, readSearchHash, writeHash } from './view_history.js';
import { visibleNameMarkup } from './visible_names.js';
import { folderTreeSizeText, folderTreeTooltip } from './file_sizes_shown.js';
import { splitSizeModeHash } from './size_mode_hash.js';

export let folderTree = null;

function rootTreeTitle() {
  const name = getDirName(0);
  return isPosixSnapshot ? name : name.replace('/', '\\');
}

function folderTreeEntry(id) {
  const size = folderTreeSizeText(id);
  return { title: visibleNameMarkup(getDirName(id)), key: String(id), isFolder: true, isLazy: true,
    tooltip: folderTreeTooltip(id, size), aside: size };
}

// Adds an entry for each subfolder of node's folder. Each new entry is
// populated in turn the first time the tree needs its children (to draw it,
// open it or move through it), so a big tree starts without making entries
// for folders nobody looks at. A folder listed twice gets one entry.
let treeEntryMade = null;  // by folder id; made with the tree

function populateTreeNode(node) {
  for (const id of subfolderIndexes(node.key)) {
    if (id <= 0 || treeEntryMade[id]) continue;
    treeEntryMade[id] = 1;
    node.addChild(folderTreeEntry(id));
  }
}

// The tree entry of a folder, found down the way from the root.
function treeNodeOfFolder(id) {
  const way = getPathToDir(id);
  let node = folderTree.getRoot().children[0] || null;
  for (let i = 1; node && i < way.length; i++) {
    const key = String(way[i]);
    node = node.children.find(function (child) { return child.key === key; }) || null;
  }
  return node;
}

export function expandToFolder(id) {
  const node = folderTree ? treeNodeOfFolder(id) : null;
  if (node) node.activate();
}

export function treeGetActiveNode() {
  return folderTree ? folderTree.getActiveNode() : null;
}

export function treeActivateNode(node) {
  if (node) node.activate();
}

export function treeDeactivateNode(node) {
  if (node) node.deactivate();
}

// The folder named by a hash (without its "#"), or -1: percent-decoded first,
// then as it stands, for hashes typed by hand.
function folderIdFromHash(fullHash) {
  const hash = splitSizeModeHash(fullHash).rest;
  let decoded = null;
  try {
    decoded = decodeURIComponent(hash);
  } catch (e) {
    decoded = null;
  }
  const id = decoded === null ? -1 : getFolderIdFromPath(decoded);
  return id >= 0 || decoded === hash ? id : getFolderIdFromPath(hash);
}

// "/" anywhere but in a text field goes to the search box.
export function setUpSearchShortcut() {
  on(document, 'keydown', function (event) {
    if (event.key !== '/' || event.ctrlKey || event.metaKey || event.altKey) return;
    const target = event.target;
    if (target instanceof Element && target.closest('input, textarea, select, [contenteditable]')) return;
    event.preventDefault();
    $('#search_text').focus();
  });
}

// showFolder(id): what activating a folder's entry does (the list pane lists
// it); afterChoice(): what a choice by hand does besides (the tree panel closes).
export function buildFolderTree(showFolder, afterChoice) {
  folderTree = createTree($('#treeview'), {
    clickFolderMode: 1,
    minExpandLevel: 2,
    fx: { height: 'toggle', duration: 100 },
    label: pageTexts.labels.folderTree,
    // Long enough that holding an arrow key does not list every folder passed.
    focusActivationDelay: 250,
    onActivate: function (node) { showFolder(node.key); },
    onChoose: afterChoice,
    onDblClick: function (node) { node.toggleExpand(); },
    onLazyRead: populateTreeNode,
  });
  const rootEntry = folderTreeEntry(0);
  rootEntry.title = rootTreeTitle();
  folderTree.enableUpdate(false);
  treeEntryMade = new Uint8Array(numDirs);
  treeEntryMade[0] = 1;
  const rootNode = folderTree.getRoot().addChild(rootEntry);
  rootNode.loadChildren();
  folderTree.enableUpdate(true);
  rootNode.activate();

  // A search's or a view's hash is shown once they are set up.
  if (splitSizeModeHash(originalHash).rest !== '' && !readSearchHash(originalHash) && !readFolderViewHash(originalHash)) {
    const id = folderIdFromHash(originalHash);
    if (id >= 0) expandToFolder(id);
    else writeHash('');
  }
}

// Back or Forward to a folder's entry: that folder's listing again (the
// root's for a hash that names none).
export function showFolderOfHash(hash) {
  const id = hash === '' ? 0 : folderIdFromHash(hash);
  expandToFolder(id >= 0 ? id : 0);
}

// The folder of a path as a hash or a view's hash holds it, decoded; the
// root for a path that names none.
export function folderIdOfPath(path) {
  const id = getFolderIdFromPath(path);
  return id >= 0 ? id : 0;
}
