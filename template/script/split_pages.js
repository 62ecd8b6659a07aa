// A snapshot written as a set of pages (the data block split_data after the
// records). On the top page a folder whose subtree has a page of its own
// holds nothing here but counts that subtree's totals in every size; any
// folder link to it, and a click or Enter on its tree entry, opens that
// page, and its own listing is one row that does; a header note names the
// folders the search does not cover. A subtree page links back to the top
// page in its header. A page without the block shows nothing of it.
//
// Defines setUpSplitPages(), called by the start-up code before the sizes
// are first counted, setUpSplitListing(), called once every view that takes
// over a folder's listing has, and openSubtreePage(folderId), which the tree
// calls when an entry is chosen.

import { pageState } from './config.js';
import { $, escapeHtml } from './dom.js';
import { shownSizeMode } from './file_sizes.js';
import { bytesToSize } from './format.js';
import { listingHooks, showFolder, showListTable, sizeAndDateCells, sizeAndDateColumns } from './listing.js';
import { countElsewhereBytesWith, getDirModified, getDirNameAndPath, toDisplayPath } from './model.js';
import { folderTree } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { addHeaderNote } from './read_failures.js';
import { decodeHtmlText } from './text.js';

let subtrees = null;  // folder ID -> { link, folders, files, bytes, onDisk } on a top page

// The data block, or null when the page has none or it cannot be read.
function readSplitData() {
  const block = document.getElementById('split_data');
  if (!block) return null;
  try {
    const data = JSON.parse(block.textContent);
    return data && typeof data === 'object' ? data : null;
  } catch (e) {
    return null;
  }
}

function subtreeOf(folderId) {
  return subtrees ? subtrees.get(Number(folderId)) || null : null;
}

// Goes to the page of the folder's subtree; false when it has none.
export function openSubtreePage(folderId) {
  const subtree = subtreeOf(folderId);
  if (!subtree) return false;
  location.href = subtree.link;
  return true;
}

// A link of a relative path only: a page of the set lies beside this one.
function isRelativeLink(link) {
  return typeof link === 'string' && link !== '' && !/^[a-z][a-z0-9+.-]*:/i.test(link) && !/^[/\\]/.test(link);
}

function readSubtrees(list) {
  const byFolder = new Map();
  for (const entry of Array.isArray(list) ? list : []) {
    if (!entry || !Number.isInteger(entry.folder) || !isRelativeLink(entry.link)) continue;
    byFolder.set(entry.folder, {
      link: entry.link,
      folders: Number(entry.folders) || 0,
      files: Number(entry.files) || 0,
      bytes: Number(entry.bytes) || 0,
      onDisk: Number(entry.onDisk) || 0,
    });
  }
  return byFolder;
}

// Every folder link to such a folder shows a mark after its name.
function markSubtreeLinks() {
  const rules = [];
  for (const id of subtrees.keys()) {
    rules.push('a.folder_link[data-folder="' + id + '"]::after { content: "\\2197"; margin-left: 0.3em; }');
  }
  const style = document.createElement('style');
  style.textContent = rules.join('\n');
  document.head.appendChild(style);
}

function addTopPageLink(link) {
  const header = $('#app_header .app_header_stats') || $('#app_header');
  if (!header || !isRelativeLink(link)) return;
  const anchor = document.createElement('a');
  anchor.id = 'split_top_link';
  anchor.className = 'split_top_link';
  anchor.href = link;
  anchor.textContent = pageTexts.split.topPage;
  header.appendChild(anchor);
}

export function setUpSplitPages() {
  const data = readSplitData();
  if (!data) return;
  if (data.top !== undefined) addTopPageLink(data.top);
  subtrees = readSubtrees(data.subtrees);
  if (subtrees.size === 0) {
    subtrees = null;
    return;
  }
  countElsewhereBytesWith(function (id, mode) {
    const subtree = subtrees.get(id);
    if (!subtree) return 0;
    return mode === 'disk' ? subtree.onDisk : subtree.bytes;
  }, function (id) {
    const subtree = subtrees.get(id);
    return subtree ? subtree.files : 0;
  });
  markSubtreeLinks();
  // Folder links are followed here first, wherever they stand.
  document.addEventListener('click', function (event) {
    const link = event.target instanceof Element ? event.target.closest('a.folder_link') : null;
    if (!link || !subtreeOf(link.getAttribute('data-folder'))) return;
    event.preventDefault();
    event.stopPropagation();
    openSubtreePage(link.getAttribute('data-folder'));
  }, true);
  const ids = Array.from(subtrees.keys()).sort(function (a, b) { return a - b; });
  addHeaderNote('split_pages', pageTexts.split.searchNote(ids.length),
      pageTexts.split.searchNoteTooltip(ids.map(function (id) { return decodeHtmlText(toDisplayPath(getDirNameAndPath(id))); })), ids);
  const search = $('#search_text');
  if (search) search.setAttribute('aria-describedby', 'split_pages');
}

// A folder on a page of its own lists one row, which opens that page.
function showSubtreeFolder(folderId, before, tableClass) {
  const subtree = subtreeOf(folderId);
  const size = shownSizeMode() === 'disk' ? subtree.onDisk : subtree.bytes;
  const modified = getDirModified(folderId);
  const items = [{ name: pageTexts.split.openPage, path: toDisplayPath(getDirNameAndPath(folderId)), type: 'dir', size: size,
    date: modified, folderId: Number(folderId) }];
  pageState.currentView = items;
  showListTable({
    className: tableClass,
    before: before,
    bandHeight: before ? 20 : 0,
    rowCount: 1,
    renderRow: function () {
      return '<tr><td title="' + escapeHtml(pageTexts.split.folderTooltip) + '"><span class="file_folder">' +
          '<a class="split_page_link" href="' + escapeHtml(subtree.link) + '"> ' + escapeHtml(pageTexts.split.openPage) +
          '</a></span></td>' + sizeAndDateCells(size, modified, null) + '</tr>\n';
    },
    columns: [{ heading: pageTexts.headings.name, text: function () { return pageTexts.split.openPage; } }]
        .concat(sizeAndDateColumns(items)),
  });
  $('#list_footer_info_label').textContent = pageTexts.split.onItsPage(Math.max(0, subtree.folders - 1), subtree.files,
      bytesToSize(size));
  return true;
}

// The tree entries of such folders carry the class split_page and say so in
// their tooltips; entries are drawn as the user moves, so this runs on every change.
function markTreeEntries() {
  if (!folderTree) return;
  const pending = folderTree.getRoot().children.slice();
  while (pending.length > 0) {
    const node = pending.pop();
    const link = node.row ? node.row.querySelector('a.dynatree-title') : null;
    if (link && subtreeOf(node.key) && !link.classList.contains('split_page')) {
      link.classList.add('split_page');
      link.title = (link.title ? link.title + '\n' : '') + pageTexts.split.folderTooltip;
    }
    if (node.isExpanded()) for (const child of node.children) pending.push(child);
  }
}

export function setUpSplitListing() {
  if (!subtrees) return;
  const tree = $('#treeview');
  if (tree && typeof MutationObserver !== 'undefined') {
    new MutationObserver(markTreeEntries).observe(tree, { childList: true, subtree: true });
    markTreeEntries();
  }
  const other = listingHooks.showFolder;
  listingHooks.showFolder = function (folderId, before, tableClass) {
    if (subtreeOf(folderId)) return showSubtreeFolder(folderId, before, tableClass);
    return other ? other(folderId, before, tableClass) : false;
  };
  // A folder named by the address was listed before this hook was there.
  if (subtreeOf(pageState.currentDirId)) {
    const id = pageState.selectedFolderId;
    pageState.selectedFolderId = '-1';
    showFolder(id);
  }
}
