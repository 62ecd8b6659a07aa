// The list pane: the listing of one folder (breadcrumb, parent entry, the
// table of its subfolders and files, the counts line), the table shared with
// search results, folder links, and the keys of the list.
//
// Interface: showFolder(folderId), showListTable(spec), folderLinkMarkup(id, text),
// sizeAndDateCells(size, modified, between), sizeAndDateColumns(items, between), countsLine(...),
// nameSortText(...), setUpListPane(), focusList(position), and listingHooks,
// through which another view takes over a folder's listing.

import { pageState } from './config.js';
import { $, delegate, escapeHtml, on } from './dom.js';
import { exactTreeSize } from './exact_tree_sizes.js';
import { bytesToSize, timestampToDate, timestampTooltip } from './format.js';
import { buildFileLinkMarkup } from './links.js';
import { folderRecord, getDirModified, getDirName, getDirNameAndPath, getDirTreeFileCount, getDirTreeSize, getPathToDir, getSubdirs, isPosixSnapshot, parentFolderId, toDisplayPath } from './model.js';
import { expandToFolder } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { rememberSort, rememberedSortFor } from './list_sort_memory.js';
import { fileCountCell, fileCountColumn, shareCell, shareColumn } from './size_share.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';
import { createVirtualTable } from './virtual_table.js';
import { folderHash, writeHash } from './view_history.js';
import { visibleNameMarkup } from './visible_names.js';
import { entryLengthText, ownFilesBytes, shownFileSize, subfoldersBytes } from './file_sizes.js';
import { fileMarksMarkup, sameFolderMarkup, sizeHeadingTooltip } from './file_sizes_shown.js';

// A view that draws a folder's listing its own way sets showFolder(folderId,
// before, className): it draws the table (before: the markup above it,
// className: the table's classes) and returns true, or returns false to let
// the plain listing go on. The comparison attaches here.
export const listingHooks = { showFolder: null };

export const {
  showFolder, showListTable, folderLinkMarkup, sizeAndDateCells, sizeAndDateColumns, countsLine, nameSortText,
  setUpListPane, focusList,
} = (function () {
  function folderLinkMarkup(id, text) {
    return '<a href="#" class="folder_link" data-folder="' + escapeHtml(id) + '">' + text + '</a>';
  }

  // A row's Size and Modified cells, with the markup of the cells between
  // them (a share, a count) where the view has them; they sort by the raw
  // size and time, not the text shown. The time is whole in the tooltip
  // where its column is narrow.
  function sizeAndDateCells(size, modified, between) {
    const date = timestampToDate(modified);
    return '<td class="size" data-sort="' + escapeHtml(size) + '">' + bytesToSize(size) + '</td>' + (between || '') +
        '<td class="date" data-sort="' + escapeHtml(modified) + '" title="' + escapeHtml(timestampTooltip(modified)) + '">' + date + '</td>';
  }

  // The counts line below a view (text).
  function countsLine(folders, folderBytes, files, fileBytes) {
    return pageTexts.listing.counts(folders, bytesToSize(folderBytes), files, bytesToSize(fileBytes));
  }

  // The text of a name cell as the reader sees it (markup text decoded),
  // folders with their leading space.
  function nameSortText(nameAsInRecord, isFolder) {
    return (isFolder ? ' ' : '') + decodeHtmlText(nameAsInRecord);
  }

  // The Size and Modified columns of a view whose rows are current view
  // items, with the columns between them (as their cells are).
  function sizeAndDateColumns(items, between) {
    return [
      { heading: pageTexts.headings.size, tooltip: sizeHeadingTooltip(), widthClass: 'col_size', sorter: 'datasort',
        sortValue: function (i) { return items[i].size; },
        text: function (i) { return bytesToSize(items[i].size); } },
    ].concat(between || [], [
      { heading: pageTexts.headings.modified, widthClass: 'col_date', sorter: 'datasort',
        sortValue: function (i) { return items[i].date; },
        text: function (i) { return timestampToDate(items[i].date); } },
    ]);
  }

  // The root's name in the breadcrumb: a drive C:/ shows as C, the POSIX root as "/".
  function breadcrumbRootName(name) {
    return isPosixSnapshot ? name : name.split(':/').join('');
  }

  // Puts a new table into the list area, in place of the last view's.
  //   spec: as createVirtualTable's, without id, initial order, sort and keys;
  //   the table opens in the reader's last sort where its columns are the same
  function showListTable(spec) {
    if (pageState.listTable) pageState.listTable.destroy();
    pageState.listTable = createVirtualTable($('#list_files'), Object.assign({
      id: 'files',
      initialOrder: 'desc',
      initialSort: rememberedSortFor(spec.columns),
      onSort: function (keys) { rememberSort(spec.columns, keys); },
      onEnter: openRow,
      onBack: openParentFolder,
      onCursorKey: announceRow,
    }, spec));
    // How the view is drawn again in the other size mode (none for a folder's listing).
    pageState.redrawView = spec.redraw || null;
    return pageState.listTable;
  }

  // The subfolder of folderId on the way down to the folder previousId, when
  // previousId lies below folderId (the reader went up), else -1.
  function childOnTheWayTo(folderId, previousId) {
    if (!(Number(previousId) >= 0)) return -1;
    const way = getPathToDir(previousId).map(Number);
    const at = way.indexOf(Number(folderId));
    return at >= 0 && at < way.length - 1 ? way[at + 1] : -1;
  }

  function showFolder(folderId) {
    if (pageState.selectedFolderId === folderId) return false;
    const cameFrom = childOnTheWayTo(folderId, pageState.selectedFolderId);
    pageState.selectedFolderId = folderId;
    const searchBox = $('#search_text');
    if (searchBox) searchBox.value = '';
    pageState.previousSearchFor = '';

    const way = getPathToDir(folderId);
    const fullPath = getDirNameAndPath(folderId);
    const viewPath = toDisplayPath(fullPath);

    let breadcrumb = '';
    way.forEach(function (id, i) {
      const name = i === 0 ? breadcrumbRootName(getDirName(id)) : getDirName(id);
      breadcrumb += folderLinkMarkup(id, visibleNameMarkup(name)) + '<span class="path_divider"></span>';
    });

    pageState.currentDir = fullPath;
    pageState.currentDirId = Number(folderId);
    writeHash(folderHash(pageState.currentDir));
    $('#list_header').innerHTML = breadcrumb;

    let before = '';
    let tableClass = 'tablesorter';
    if (Number(folderId) !== 0) {
      before = '<span id="parent_folder" class="file_folder">' +
          folderLinkMarkup(parentFolderId(folderId), ' ' + escapeHtml(pageTexts.listing.parentFolder)) + '</span>\n' +
          '<div id="parent_folder_border"></div>';
      tableClass += ' has-parent-folder';
    }

    if (listingHooks.showFolder && listingHooks.showFolder(folderId, before, tableClass)) return false;

    const items = [];
    const subfolders = getSubdirs(folderId);
    let folderBytes = 0;
    for (const subId of subfolders) {
      const size = getDirTreeSize(subId);
      folderBytes += size;
      items.push({ name: getDirName(subId), path: viewPath, type: 'dir', size: exactTreeSize(subId, size), date: getDirModified(subId), folderId: Number(subId) });
    }
    const record = folderRecord(folderId) || ['', 0, ''];
    for (let i = 1; i < record.length - 2; i++) {
      const fields = splitRecordEntry(String(record[i]));
      items.push({ name: fields[0], path: viewPath, type: 'file', size: shownFileSize(folderId, i - 1, fields[1]), date: fields[2],
        folderId: Number(folderId), position: i - 1 });
    }
    pageState.currentView = items;
    const folders = subfolders.length;
    const whole = getDirTreeSize(folderId);
    const fileCount = function (i) { return i < folders ? getDirTreeFileCount(subfolders[i]) : null; };

    function renderRow(i) {
      const item = items[i];
      const name = i < folders
        ? '<span class="file_folder">' + folderLinkMarkup(subfolders[i], ' ' + visibleNameMarkup(item.name)) + '</span>' +
          sameFolderMarkup(subfolders[i], folderLinkMarkup)
        : '<span class="file">' + buildFileLinkMarkup(item.name, fullPath) + '</span>' +
          fileMarksMarkup(folderId, item.position, entryLengthText(folderId, item.position));
      return '<tr><td title="' + escapeHtml(nameSortText(item.name, false)) + '">' + name + '</td>' +
          sizeAndDateCells(item.size, item.date, shareCell(item.size, whole, pageTexts.listing.shareOfFolder) +
          fileCountCell(fileCount(i))) + '</tr>\n';
    }

    const table = showListTable({
      className: tableClass,
      before: before,
      bandHeight: before ? 20 : 0,
      rowCount: items.length,
      renderRow: renderRow,
      columns: [{ heading: pageTexts.headings.name, text: function (i) { return nameSortText(items[i].name, i < folders); } }]
          .concat(sizeAndDateColumns(items, [shareColumn(function (i) { return items[i].size; }, whole), fileCountColumn(fileCount)])),
    });
    // Going up, the cursor rests on the folder just left, in view.
    const leftRow = cameFrom < 0 ? -1 : subfolders.findIndex(function (id) { return Number(id) === cameFrom; });
    if (leftRow >= 0) table.setCursor(table.order().indexOf(leftRow));
    $('#list_footer_info_label').textContent = countsLine(folders, subfoldersBytes(folderId, folderBytes), items.length - folders,
        ownFilesBytes(folderId));
    return false;
  }

  // Enter on a row does what a click on its name does: a folder opens, a file
  // link is followed, a file type lists its files. Where the name has no link
  // (files without links), the row's folder link, as results have, opens
  // that folder.
  function openRow(row) {
    const link = row.cells[0].querySelector('a') || row.querySelector('a.folder_link');
    if (link) link.click();
  }

  // The list area keeps the focus while the keys move its highlighted row;
  // a screen reader hears the row from a status line beside it.
  function announceRow(row) {
    const status = $('#list_cursor_status');
    if (status) status.textContent = Array.from(row.cells, function (cell) { return cell.textContent.trim(); }).join(', ');
  }

  function openParentFolder() {
    const parent = $('#parent_folder a');
    if (parent) parent.click();
  }

  // Moves the keyboard focus to the list, its highlighted row at a position.
  function focusList(position) {
    const area = $('#list_files');
    area.focus();
    if (pageState.listTable && position !== undefined) pageState.listTable.setCursor(position);
  }

  // Folder links in the list area are handled there and go no further; every
  // other folder link (the breadcrumb) by the page-wide handler. The list
  // area is one Tab stop whose arrow keys move the highlighted row.
  function setUpListPane() {
    const area = $('#list_files');
    area.tabIndex = 0;
    area.setAttribute('aria-label', pageTexts.labels.fileList);
    $('#list_footer_info_label').setAttribute('aria-live', 'polite');
    const status = document.createElement('div');
    status.id = 'list_cursor_status';
    status.className = 'visually_hidden';
    status.setAttribute('aria-live', 'polite');
    area.parentElement.insertBefore(status, area.nextSibling);
    on(area, 'click', function (event) {
      const link = event.target instanceof Element ? event.target.closest('a.folder_link') : null;
      if (!link || !area.contains(link)) return;
      event.preventDefault();
      event.stopPropagation();
      expandToFolder(link.getAttribute('data-folder'));
    });
    delegate(document.body, 'click', 'a.folder_link', function (event, link) {
      event.preventDefault();
      expandToFolder(link.getAttribute('data-folder'));
    });
  }

  return {
    showFolder, showListTable, folderLinkMarkup, sizeAndDateCells, sizeAndDateColumns, countsLine, nameSortText,
    setUpListPane, focusList,
  };
})();
