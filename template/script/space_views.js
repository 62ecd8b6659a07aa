// The views of where the space goes: the largest files of the current
// folder's whole subtree, its totals per file type (a row lists that type's
// files).
//
// Interface: setUpSpaceViews(), called once by the start-up code.

import { pageState, sourceParent, sourceRoot } from './config.js';
import { $, delegate, escapeHtml, measurePageStep, on } from './dom.js';
import { fileExtension, fileKindOf } from './file_types.js';
import { bytesToSize } from './format.js';
import { buildFileLinkMarkup } from './links.js';
import { countsLine, folderLinkMarkup, nameSortText, showListTable, sizeAndDateCells, sizeAndDateColumns } from './listing.js';
import { folderRecord, getDirName, getDirNameAndPath, getDirTreeSize, getPathToDir, subfolderIndexes, toDisplayPath } from './model.js';
import { expandToFolder, folderIdOfPath, treeDeactivateNode, treeGetActiveNode } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { searchDisplayLocation } from './search_query.js';
import { shareCell, shareColumn } from './size_share.js';
import { createLargestSelection, createTypeSummary } from './space_summary.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';
import { setTreemapOpen, treemapOpen } from './treemap_view.js';
import { folderViewHash, registerFolderView, writeHash } from './view_history.js';
import { visibleNameMarkup } from './visible_names.js';
import { createOncePerFile, entryLengthText, fileSizeIn, hasSizeFacts, shownFileSize, shownSizeMode } from './file_sizes.js';
import { countedFileBytes, fileMarksMarkup, sizeHeadingTooltip } from './file_sizes_shown.js';

export const { setUpSpaceViews } = (function () {
  const largestCount = 1000;

  // The folders of a subtree, the folder first, each before its subfolders,
  // in folder order; no recursion, so any depth is fine.
  function subtreeFolders(folderId) {
    const order = [];
    const stack = [Number(folderId)];
    while (stack.length > 0) {
      const id = stack.pop();
      order.push(id);
      const subs = subfolderIndexes(id);
      for (let i = subs.length - 1; i >= 0; i--) stack.push(subs[i]);
    }
    return order;
  }

  // Calls visit(folderId, entryIndex, size, entry, nameEnd) for every file
  // of a subtree, cutting out only the size field of each entry (the size is
  // in the mode given, the shown one by default); the name is
  // entry.substring(0, nameEnd), for the visits that need it.
  function forEachSubtreeFile(folderId, visit, mode) {
    const sizeMode = mode || shownSizeMode();
    for (const id of subtreeFolders(folderId)) {
      const record = folderRecord(id);
      if (!record) continue;
      for (let i = 1; i < record.length - 2; i++) {
        const entry = String(record[i]);
        const first = entry.indexOf('*');
        const second = first < 0 ? -1 : entry.indexOf('*', first + 1);
        const length = first < 0 ? '' : entry.substring(first + 1, second < 0 ? entry.length : second);
        const size = sizeMode === 'apparent' ? length : fileSizeIn(id, i - 1, length, sizeMode);
        visit(id, i, size, entry, first < 0 ? entry.length : first);
      }
    }
  }

  // fileExtension of the name that ends an entry at nameEnd, read from the
  // record text itself: a character reference ("&amp;") can only change the
  // answer when the name holds "&". Lower-casing is remembered per spelling.
  const lowerExtensions = new Map();
  function isDigitCode(text) {
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c < 48 || c > 57) return false;
    }
    return true;
  }
  function entryExtension(entry, nameEnd) {
    const amp = entry.indexOf('&');
    if (amp >= 0 && amp < nameEnd) return fileExtension(decodeHtmlText(entry.substring(0, nameEnd)));
    const dot = entry.lastIndexOf('.', nameEnd - 1);
    if (dot <= 0 || dot === nameEnd - 1) return fileExtension('');
    const spelled = entry.substring(dot + 1, nameEnd);
    if (isDigitCode(spelled)) return fileExtension(entry.substring(0, nameEnd));
    let lower = lowerExtensions.get(spelled);
    if (lower === undefined) {
      lower = spelled.toLowerCase();
      lowerExtensions.set(spelled, lower);
    }
    return lower;
  }

  // A view item of one file entry, as the export and the other views have them.
  function fileItem(folderId, entryIndex) {
    const fields = splitRecordEntry(String(folderRecord(folderId)[entryIndex]));
    return { name: fields[0], path: toDisplayPath(getDirNameAndPath(folderId)), type: 'file',
      size: shownFileSize(folderId, entryIndex - 1, fields[1]), date: fields[2], folderId: folderId, position: entryIndex - 1 };
  }

  function folderLocation(folderId) {
    return searchDisplayLocation(getDirNameAndPath(folderId), sourceRoot, sourceParent, toDisplayPath) ||
        escapeHtml(pageTexts.listing.rootLocation);
  }

  // The list header of a view: the folder's breadcrumb (its links lead back
  // to listings) and the view's name.
  function viewHeader(folderId, title) {
    let crumbs = '';
    for (const id of getPathToDir(folderId)) {
      crumbs += folderLinkMarkup(id, visibleNameMarkup(getDirName(id))) + '<span class="path_divider"></span>';
    }
    $('#list_header').innerHTML = crumbs + '<span class="space_view_title">' + escapeHtml(title) + '</span>';
  }

  // Leaves the folder listing for a view of the same folder: a click on the
  // folder in the tree or breadcrumb lists it again; the hash names the
  // view (view, argument: as folderViewHash's).
  function enterView(folderId, view, argument) {
    if (treemapOpen) setTreemapOpen(false, true);
    const node = treeGetActiveNode();
    if (node) {
      pageState.previouslySelectedNode = node;
      treeDeactivateNode(node);
    }
    pageState.selectedFolderId = '-1';
    pageState.previousSearchFor = '';
    const box = $('#search_text');
    if (box) box.value = '';
    writeHash(folderViewHash(view, getDirNameAndPath(folderId), argument));
  }

  // A table of files with a Folder column, as search results have it.
  function showFileTable(items, shareText, whole, redraw) {
    pageState.currentView = items;
    const bytes = countedFileBytes(items);
    function renderRow(k) {
      const item = items[k];
      const location = folderLocation(item.folderId);
      return '<tr><td title="' + escapeHtml(decodeHtmlText(item.name)) + '"><span class="file">' +
          buildFileLinkMarkup(item.name, getDirNameAndPath(item.folderId)) + '</span>' +
          fileMarksMarkup(item.folderId, item.position, entryLengthText(item.folderId, item.position)) + '</td>' +
          '<td title="' + escapeHtml(decodeHtmlText(location)) + '"><span class="file_folder">' +
          folderLinkMarkup(item.folderId, ' ' + location) + '</span></td>' +
          sizeAndDateCells(item.size, item.date, shareCell(item.size, whole, shareText)) + '</tr>\n';
    }
    showListTable({
      className: 'tablesorter',
      redraw: redraw,
      rowCount: items.length,
      renderRow: renderRow,
      columns: [
        { heading: pageTexts.headings.name, text: function (k) { return nameSortText(items[k].name, false); } },
        { heading: pageTexts.headings.folder, text: function (k) { return ' ' + decodeHtmlText(folderLocation(items[k].folderId)); } },
      ].concat(sizeAndDateColumns(items, [shareColumn(function (k) { return items[k].size; }, whole)])),
    });
    $('#list_footer_info_label').textContent = countsLine(0, 0, items.length, bytes);
  }

  function showLargestFiles(folderId) {
    enterView(folderId, 'largest', null);
    const items = measurePageStep('lumenfold:largest-files', function () {
      const selection = createLargestSelection(largestCount);
      forEachSubtreeFile(folderId, function (id, entry, size) {
        if (selection.wants(size)) selection.offer(size, [id, entry]);
      });
      return selection.items().map(function (at) { return fileItem(at[0], at[1]); });
    });
    viewHeader(folderId, pageTexts.spaceViews.largestFiles);
    showFileTable(items, pageTexts.listing.shareOfFolder, getDirTreeSize(folderId), function () { showLargestFiles(folderId); });
  }

  // The files of one type in a subtree, largest first.
  function showFilesOfType(folderId, extension) {
    enterView(folderId, 'types', extension);
    const selection = createLargestSelection(Infinity);
    forEachSubtreeFile(folderId, function (id, i, size, entry, nameEnd) {
      if (entryExtension(entry, nameEnd) === extension) selection.offer(size, [id, i]);
    });
    viewHeader(folderId, pageTexts.spaceViews.filesOfType(extension));
    showFileTable(selection.items().map(function (at) { return fileItem(at[0], at[1]); }), pageTexts.listing.shareOfFolder,
        getDirTreeSize(folderId), function () { showFilesOfType(folderId, extension); });
  }

  // The totals per file type of a subtree in a size mode; a file of several
  // names counts its bytes once, with the type of the first name met.
  function typeSummaryRows(folderId, mode) {
    const summary = createTypeSummary();
    const once = createOncePerFile();
    forEachSubtreeFile(folderId, function (id, i, size, entry, nameEnd) {
      summary.add(entryExtension(entry, nameEnd), once(id, i - 1) ? size : 0, [id, i]);
    }, mode);
    return summary.rows();
  }

  function showFileTypes(folderId) {
    enterView(folderId, 'types', null);
    const rows = measurePageStep('lumenfold:file-types', function () { return typeSummaryRows(folderId); });
    // The export asks for the other mode's totals only when it writes them.
    let otherMode = null;
    const sizeIn = function (extension, bytes) {
      return function (mode) {
        if (mode === shownSizeMode()) return bytes;
        if (!otherMode) {
          otherMode = new Map();
          for (const row of typeSummaryRows(folderId, mode)) otherMode.set(row.extension, row.bytes);
        }
        return otherMode.get(extension) || 0;
      };
    };
    const whole = getDirTreeSize(folderId);
    let files = 0;
    for (const row of rows) files += row.count;
    const largestFiles = rows.map(function (row) { return row.largest ? fileItem(row.largest[0], row.largest[1]) : null; });
    // Exported as one item per type: its name, the folder, its total bytes.
    const items = rows.map(function (row) {
      return { name: escapeHtml(row.extension), path: toDisplayPath(getDirNameAndPath(folderId)), type: 'file',
        size: row.bytes, date: '', sizeIn: hasSizeFacts() ? sizeIn(row.extension, row.bytes) : undefined };
    });
    pageState.currentView = items;
    function renderRow(k) {
      const row = rows[k];
      const biggest = largestFiles[k];
      return '<tr><td><span class="type_swatch" style="background-color:' + fileKindOf(row.extension).colour +
          '" aria-hidden="true"></span><a href="#" class="space_type_link" data-extension="' + escapeHtml(row.extension) + '">' +
          escapeHtml(row.extension) + '</a></td>' +
          '<td class="count" data-sort="' + row.count + '">' + row.count + '</td>' +
          '<td class="size" data-sort="' + row.bytes + '">' + bytesToSize(row.bytes) + '</td>' +
          shareCell(row.bytes, whole, pageTexts.listing.shareOfFolder) +
          '<td title="' + (biggest ? escapeHtml(decodeHtmlText(biggest.name)) : '') + '"><span class="file">' +
          (biggest ? buildFileLinkMarkup(biggest.name, getDirNameAndPath(biggest.folderId)) : '') + '</span></td></tr>\n';
    }
    viewHeader(folderId, pageTexts.spaceViews.fileTypes);
    showListTable({
      className: 'tablesorter space_types',
      redraw: function () { showFileTypes(folderId); },
      rowCount: rows.length,
      renderRow: renderRow,
      columns: [
        { heading: pageTexts.headings.type, text: function (k) { return rows[k].extension; } },
        { heading: pageTexts.headings.files, widthClass: 'col_count', sorter: 'datasort', sortValue: function (k) { return rows[k].count; },
          text: function (k) { return String(rows[k].count); } },
        { heading: pageTexts.headings.size, tooltip: sizeHeadingTooltip(), widthClass: 'col_size', sorter: 'datasort',
          sortValue: function (k) { return rows[k].bytes; },
          text: function (k) { return bytesToSize(rows[k].bytes); } },
        shareColumn(function (k) { return rows[k].bytes; }, whole),
        { heading: pageTexts.headings.largestFile, text: function (k) { return largestFiles[k] ? decodeHtmlText(largestFiles[k].name) : ''; } },
      ],
    });
    $('#list_footer_info_label').textContent = pageTexts.spaceViews.typeCounts(rows.length, files, bytesToSize(whole));
  }

  // The folder the views start from: the one listed last.
  function viewFolder() {
    return pageState.currentDirId >= 0 ? pageState.currentDirId : 0;
  }

  // A view brought back by Back or Forward, or opened from the address: its
  // folder is listed first, so that the tree and the views' next folder follow.
  function inFolderOf(path, show) {
    const id = folderIdOfPath(path);
    if (pageState.currentDirId !== id) expandToFolder(id);
    show(id);
  }

  function setUpSpaceViews() {
    registerFolderView('largest', { show: function (path) { inFolderOf(path, showLargestFiles); } });
    registerFolderView('types', {
      show: function (path, extension) {
        inFolderOf(path, function (id) {
          if (extension === null) showFileTypes(id);
          else showFilesOfType(id, extension);
        });
      },
    });
    on($('#view_largest'), 'click', function () { showLargestFiles(viewFolder()); });
    on($('#view_types'), 'click', function () { showFileTypes(viewFolder()); });
    delegate($('#list_files'), 'click', 'a.space_type_link', function (event, link) {
      event.preventDefault();
      showFilesOfType(viewFolder(), link.getAttribute('data-extension'));
    });
  }

  return { setUpSpaceViews };
})();
