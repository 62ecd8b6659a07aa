// What the snapshot lacks and says so: folders that could not be listed and
// items whose details could not be read (a header note, id read_failures,
// and the class read-failed on those folders' tree entries and listing
// rows), and the items left out on purpose (a note, id excluded_items). The
// facts come from the data block after the records; a page without it, from
// an older version, shows nothing. Defines setUpReadFailures(), called once
// by the start-up code.

import { $, $all, escapeHtml, on } from './dom.js';
import { folderLinkMarkup } from './listing.js';
import { folderRecord, getDirNameAndPath, toDisplayPath } from './model.js';
import { folderTree } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText } from './text.js';

let scanNotes = null;  // the parsed data block, while the page has one
let unlistedFolderSet = null;

// The data block, or null when the page has none or it cannot be read.
function readScanNotes() {
  const block = document.getElementById('read_failures_data');
  if (!block) return null;
  let notes;
  try {
    notes = JSON.parse(block.textContent);
  } catch (e) {
    return null;
  }
  if (!notes || typeof notes !== 'object') return null;
  const ids = function (list) {
    return Array.isArray(list) ? list.filter(function (id) { return folderRecord(id) !== null; }) : [];
  };
  const count = function (n) { return typeof n === 'number' && n > 0 ? Math.floor(n) : 0; };
  return {
    unlistedFolders: ids(notes.unlistedFolders),
    unreadableFiles: count(notes.unreadableFiles),
    excludedItems: count(notes.excludedItems),
    excludePatterns: Array.isArray(notes.excludePatterns) ? notes.excludePatterns.map(String) : [],
    otherDeviceFolders: ids(notes.otherDeviceFolders),
  };
}

function folderPathText(id) {
  return decodeHtmlText(toDisplayPath(getDirNameAndPath(id)));
}

function readFailuresTooltip(notes) {
  const lines = [];
  if (notes.unlistedFolders.length > 0) {
    lines.push(pageTexts.scanNotes.unlistedFolders);
    for (const id of notes.unlistedFolders) lines.push('  ' + folderPathText(id));
  }
  if (notes.unreadableFiles > 0) {
    lines.push(pageTexts.scanNotes.unreadableDetails(notes.unreadableFiles));
  }
  return lines.join('\n');
}

function excludedTooltip(notes) {
  const lines = [];
  if (notes.excludePatterns.length > 0) lines.push(pageTexts.scanNotes.leftOut(notes.excludePatterns));
  if (notes.otherDeviceFolders.length > 0) {
    lines.push(pageTexts.scanNotes.otherFileSystem);
    for (const id of notes.otherDeviceFolders) lines.push('  ' + folderPathText(id));
  }
  return lines.join('\n');
}

// A header note, at the end of the header's statistics so the header keeps
// its height; a click on the read-failure note shows the folders in a list
// over the page, as links that open them.
export function addHeaderNote(id, text, tooltip, folderIds) {
  const header = $('#app_header .app_header_stats') || $('#app_header');
  if (!header) return;
  const note = document.createElement('span');
  note.id = id;
  note.className = 'scan_note';
  note.textContent = text;
  note.title = tooltip;
  if (folderIds.length > 0) {
    note.setAttribute('role', 'button');
    note.tabIndex = 0;
    const list = document.createElement('div');
    list.className = 'scan_note_list';
    list.id = id + '_list';
    list.hidden = true;
    list.innerHTML = folderIds.map(function (folderId) {
      return folderLinkMarkup(String(folderId), escapeHtml(folderPathText(folderId)));
    }).join('<br>');
    on(list, 'click', function () { list.hidden = true; });
    const toggle = function () {
      const box = note.getBoundingClientRect();
      list.style.left = Math.round(box.left + window.scrollX) + 'px';
      list.style.top = Math.round(box.bottom + window.scrollY + 2) + 'px';
      list.hidden = !list.hidden;
    };
    on(note, 'click', function (event) {
      event.stopPropagation();
      toggle();
    });
    // Any click elsewhere, or Esc, puts the list away.
    on(document, 'click', function (event) {
      if (!list.hidden && !list.contains(event.target)) list.hidden = true;
    });
    on(document, 'keydown', function (event) {
      if (event.key === 'Escape') list.hidden = true;
    });
    on(note, 'keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        toggle();
      }
    });
    header.appendChild(note);
    document.body.appendChild(list);
    return;
  }
  header.appendChild(note);
}

// Marks the drawn tree entries and listing rows of the folders that could
// not be listed; both are redrawn as the user moves, so this runs on every change.
function markReadFailedFolders() {
  if (folderTree) {
    const pending = folderTree.getRoot().children.slice();
    while (pending.length > 0) {
      const node = pending.pop();
      const link = node.row ? node.row.querySelector('a.dynatree-title') : null;
      if (link) link.classList.toggle('read-failed', unlistedFolderSet.has(Number(node.key)));
      if (node.isExpanded()) for (const child of node.children) pending.push(child);
    }
  }
  for (const link of $all('#files tbody span.file_folder a.folder_link')) {
    const row = link.closest('tr');
    if (row) row.classList.toggle('read-failed', unlistedFolderSet.has(Number(link.id)));
  }
}

export function setUpReadFailures() {
  scanNotes = readScanNotes();
  if (!scanNotes) return;
  const unreadable = scanNotes.unlistedFolders.length + scanNotes.unreadableFiles;
  if (unreadable > 0) {
    addHeaderNote('read_failures', pageTexts.scanNotes.unreadable(unreadable), readFailuresTooltip(scanNotes),
        scanNotes.unlistedFolders);
  }
  const excluded = scanNotes.excludedItems + scanNotes.otherDeviceFolders.length;
  if (excluded > 0) addHeaderNote('excluded_items', pageTexts.scanNotes.excluded(excluded), excludedTooltip(scanNotes), []);

  unlistedFolderSet = new Set(scanNotes.unlistedFolders);
  if (unlistedFolderSet.size === 0 || typeof MutationObserver === 'undefined') return;
  const observer = new MutationObserver(markReadFailedFolders);
  for (const pane of [$('#treeview'), $('#list_files')]) {
    if (pane) observer.observe(pane, { childList: true, subtree: true });
  }
  markReadFailedFolders();
}
