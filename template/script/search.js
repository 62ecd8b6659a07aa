// Search over the whole snapshot: the search box, the index and the results.
//
// Interface: setUpSearch(), called once by the start-up code (search_query.js
// holds the query rules).

import { numDirs, numberOfFiles, pageState, sourceParent, sourceRoot } from './config.js';
import { $, debounce, escapeHtml, measurePageStep, on, recordPageStep, setBusy, showNote, startPageStep } from './dom.js';
import { buildFileLinkMarkup } from './links.js';
import { countsLine, focusList, folderLinkMarkup, nameSortText, showListTable, sizeAndDateCells, sizeAndDateColumns } from './listing.js';
import { displaySeparator, folderRecord, getDirModified, getDirName, getDirNameAndPath, getDirTreeSize, getFolderIdFromPath, getPathToDir, parentFolderId, toDisplayPath } from './model.js';
import { expandToFolder, treeActivateNode, treeDeactivateNode, treeGetActiveNode } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { makeFilterTest, splitSearchFilters } from './search_filters.js';
import { depthBelowFolder, foldForSearch, makeSearchMatcher, makeWholeNameMatcher, parseSearchText, searchDisplayLocation, searchModeIncludes, searchParentLocation } from './search_query.js';
import { shareCell, shareColumn } from './size_share.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';
import { searchHash, writeHash } from './view_history.js';
import { visibleNameMarkup } from './visible_names.js';
import { createOncePerFile, entryLengthText, firstNameIndex, hasSizeFacts, shownFileSize, shownSizeMode } from './file_sizes.js';
import { fileMarksMarkup, sameFolderMarkup } from './file_sizes_shown.js';

export const { setUpSearch, runSearchText } = (function () {
  // Snapshots of more files than this say that a search runs first.
  const searchingNoticeFiles = 5000;
  // Entries matched (or indexed) in one go before the page gives way to the
  // keyboard; a key pressed meanwhile cancels the rest.
  const entriesPerStep = 100000;
  const ignoredKeyCodes = [9, 16, 17, 18, 35, 36, 37, 38, 39, 40];

  let searchKeyPressHandler = null;
  let runningSearch = null;  // { cancelled, headerBefore } while a search runs
  let redrawSearch = null;  // runs the last search again

  // The index: one entry per folder (root excluded) and per file, folders
  // first in folder order, then each folder's files. Parallel arrays keep a
  // million entries small.
  const index = {
    built: false,
    count: 0,
    lowerNames: null,   // plain name folded (foldForSearch): what a query is matched with
    names: null,        // the name as in the record (markup text)
    sizes: null,        // a folder's tree size, a file's size (0 when unreadable)
    sizeKnown: null,    // 0 for a file whose size could not be read
    times: null,        // the time text of the entry
    folderIds: null,    // a folder's own id, or the id of a file's folder
    isDir: null,        // 1 for a folder
    folderPaths: null,  // by folder id: the path as the record holds it
    folderLocations: null,  // by folder id: the path as the search shows it
    nextFolder: 0,      // the build goes on from here (files of this folder)
    nextEntry: 0,
  };

  function startIndex() {
    let total = Math.max(0, numDirs - 1);
    for (let id = 0; id < numDirs; id++) {
      const record = folderRecord(id);
      if (record) total += record.length - 3;
    }
    index.count = total;
    index.lowerNames = new Array(total);
    index.names = new Array(total);
    index.sizes = new Float64Array(total);
    index.sizeKnown = new Uint8Array(total).fill(1);
    index.times = new Array(total);
    index.folderIds = new Int32Array(total);
    index.isDir = new Uint8Array(total);
    index.folderPaths = new Array(numDirs);
    index.folderLocations = new Array(numDirs);
    for (let id = 0; id < numDirs; id++) {
      index.folderPaths[id] = getDirNameAndPath(id);
      index.folderLocations[id] = searchDisplayLocation(index.folderPaths[id], sourceRoot, sourceParent, toDisplayPath);
    }
    let n = 0;
    for (let id = 1; id < numDirs; id++, n++) {
      const name = getDirName(id);
      index.lowerNames[n] = foldForSearch(decodeHtmlText(name));
      index.names[n] = name;
      index.sizes[n] = getDirTreeSize(id, 'apparent');
      index.times[n] = getDirModified(id);
      index.folderIds[n] = id;
      index.isDir[n] = 1;
    }
    index.nextEntry = n;
    index.nextFolder = 0;
  }

  // Adds the files of the next folders, about entriesPerStep of them; true
  // when the index is complete.
  function continueIndex() {
    let n = index.nextEntry;
    const stop = n + entriesPerStep;
    let id = index.nextFolder;
    for (; id < numDirs && n < stop; id++) {
      const record = folderRecord(id);
      if (!record) continue;
      for (let i = 1; i < record.length - 2; i++, n++) {
        const fields = splitRecordEntry(String(record[i]));
        index.lowerNames[n] = foldForSearch(decodeHtmlText(fields[0]));
        index.names[n] = fields[0];
        index.sizes[n] = Number(fields[1]) || 0;
        if (fields[1] === '') index.sizeKnown[n] = 0;
        index.times[n] = fields[2];
        index.folderIds[n] = id;
      }
    }
    index.nextFolder = id;
    index.nextEntry = n;
    index.built = id >= numDirs;
    return index.built;
  }

  // An entry's size in the shown mode; the index holds the apparent sizes.
  function entrySize(i) {
    if (shownSizeMode() === 'apparent') return index.sizes[i];
    if (index.isDir[i]) return getDirTreeSize(index.folderIds[i]);
    return Number(shownFileSize(index.folderIds[i], filePosition(i), String(index.sizes[i]))) || 0;
  }

  // The place of a file entry among its folder's files (pages with size
  // facts only): the files come after the folders, in record order, as the
  // facts number the names.
  function filePosition(i) {
    return i - (numDirs - 1) - firstNameIndex(index.folderIds[i]);
  }

  function setUpSearch() {
    const form = $('#search_form');
    const box = $('#search_text');
    on(form, 'submit', function (event) { event.preventDefault(); return false; });
    // The automatic search waits longer on big snapshots.
    searchKeyPressHandler = debounce(automaticSearch, numberOfFiles > 1000 ? 1000 : 250);
    on(box, 'input', function (event) {
      // The text changed: a search still running is for a query that is gone.
      cancelRunningSearch();
      searchKeyPressHandler(event);
    });
    on(box, 'keypress', function (event) { searchKeyPressHandler(event); });
    on(box, 'keypress', function (event) {
      if ((event.keyCode || event.which) !== 13) return;
      event.preventDefault();
      searchKeyPressHandler();
      doSearch(true);
    });
    on(box, 'keydown', function (event) {
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      if (event.key === 'ArrowDown') {
        event.preventDefault();
        focusList(0);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        box.value = '';
        searchKeyPressHandler();
        cancelRunningSearch();
        doSearch(true);
        focusList();
      }
    });
  }

  function automaticSearch(event) {
    if (!event) return;
    const code = event.keyCode || event.which;
    if (ignoredKeyCodes.indexOf(code) >= 0) return;
    if (navigator.userAgent.indexOf('Mobi') >= 0) return;
    doSearch(false);
  }

  // The message under the search box that says what is wrong with a filter.
  function showFilterError(message) {
    showNote('search_error', message, { tag: 'div', role: 'alert', parent: $('#search_form') });
  }

  function doSearch(enterPressed) {
    const parsed = parseSearchText($('#search_text').value, enterPressed);
    if (parsed === null) return;
    if (parsed.query === pageState.previousSearchFor && parsed.mode === pageState.previousSearchMode) return;
    cancelRunningSearch();
    const split = splitSearchFilters(parsed.query);
    showFilterError(split.error);
    if (split.error) {
      // The results of the last query would read as this one's.
      pageState.previousSearchFor = null;
      if (pageState.selectedFolderId === '-1') showSearchResults([], parsed.mode);
      return;
    }
    pageState.previousSearchFor = parsed.query;
    pageState.previousSearchMode = parsed.mode;
    if (parsed.query === '') {
      if (pageState.previouslySelectedNode) {
        const node = pageState.previouslySelectedNode;
        pageState.previouslySelectedNode = null;
        treeActivateNode(node);
      }
      return;
    }
    const job = { cancelled: false, headerBefore: $('#list_header').innerHTML };
    runningSearch = job;
    setBusy($('#search_text'), true);
    if (numberOfFiles > searchingNoticeFiles) $('#list_header').textContent = pageTexts.search.running;
    // The address holds the search, and the folder it ran in where its
    // results depend on that folder (a ">" mode, filters), so that Back and
    // Forward, and a link, bring it back.
    const dependsOnFolder = parsed.mode !== 'all' || split.filters.length > 0;
    writeHash(searchHash($('#search_text').value.trim(), dependsOnFolder ? pageState.currentDir : null));
    // In the other size mode the same search runs again, from the same folder.
    const searchedFrom = { dir: pageState.currentDir, id: pageState.currentDirId };
    redrawSearch = function () {
      pageState.currentDir = searchedFrom.dir;
      pageState.currentDirId = searchedFrom.id;
      pageState.previousSearchFor = null;
      doSearch(true);
    };
    setTimeout(function () { runSearch(job, split, parsed.mode); }, 1);
  }

  // A search given up: nothing more of it runs or is drawn, and its query
  // counts as not run, so typing it again searches.
  function cancelRunningSearch() {
    const job = runningSearch;
    if (!job) return;
    job.cancelled = true;
    runningSearch = null;
    pageState.previousSearchFor = null;
    setBusy($('#search_text'), false);
    if ($('#list_header').textContent === pageTexts.search.running) $('#list_header').innerHTML = job.headerBefore;
  }

  // Runs the steps of a search one after the other, each in its own task, so
  // that key presses are handled in between. The first step runs at once; the
  // others a millisecond apart (browsers wait that long anyway after a few
  // nested timers, and a page under a test's clock moves step by step).
  function runSteps(job, step, done) {
    function next() {
      if (job.cancelled) return;
      if (step()) done();
      else setTimeout(next, 1);
    }
    next();
  }

  // query: splitSearchFilters's { pattern, filters }.
  function runSearch(job, query, mode) {
    if (job.cancelled) return;
    if (pageState.selectedFolderId !== '-1') {
      pageState.previouslySelectedNode = treeGetActiveNode();
      pageState.selectedFolderId = '-1';
      if (pageState.previouslySelectedNode) treeDeactivateNode(pageState.previouslySelectedNode);
    }
    if (index.built) {
      matchEntries(job, query, mode);
      return;
    }
    const endIndexStep = startPageStep('lumenfold:search-index');
    if (!index.lowerNames) startIndex();
    runSteps(job, continueIndex, function () {
      endIndexStep();
      matchEntries(job, query, mode);
    });
  }

  function matchEntries(job, query, mode) {
    const matches = query.wholeName ? makeWholeNameMatcher(query.pattern) : makeSearchMatcher(query.pattern);
    const passesFilters = query.filters.length > 0 ? makeFilterTest(query.filters) : null;
    const entry = { isDir: false, name: '', size: 0, time: 0 };
    const found = [];
    // Each folder's place below the current folder, worked out once per search.
    const depths = mode === 'all' ? null : new Map();
    let next = 0;
    let matchTime = 0;
    runSteps(job, function () {
      const started = performance.now();
      const names = index.lowerNames;
      const stop = Math.min(index.count, next + entriesPerStep);
      for (let i = next; i < stop; i++) {
        if (!matches(names[i])) continue;
        if (passesFilters) {
          entry.isDir = index.isDir[i] === 1;
          entry.name = names[i];
          entry.size = index.sizeKnown[i] ? entrySize(i) : NaN;
          entry.time = index.times[i] === '' ? NaN : Number(index.times[i]);
          if (!passesFilters(entry)) continue;
        }
        if (depths) {
          const folderId = index.folderIds[i];
          let depth = depths.get(folderId);
          if (depth === undefined) {
            depth = depthBelowFolder(getPathToDir(folderId), pageState.currentDirId);
            depths.set(folderId, depth);
          }
          if (!searchModeIncludes(mode, index.isDir[i], depth)) continue;
        }
        found.push(i);
      }
      next = stop;
      matchTime += performance.now() - started;
      return next >= index.count;
    }, function () {
      recordPageStep('lumenfold:search-match', matchTime);
      runningSearch = null;
      setBusy($('#search_text'), false);
      measurePageStep('lumenfold:search-render', function () { showSearchResults(found, mode); });
    });
  }

  function showSearchResults(found, mode) {
    const view = new Array(found.length);
    let folders = 0;
    let files = 0;
    let folderBytes = 0;
    let fileBytes = 0;
    // Display paths by folder: many results share a folder.
    const displayPaths = new Map();
    function displayPathOf(folderId) {
      let path = displayPaths.get(folderId);
      if (path === undefined) {
        path = toDisplayPath(index.folderPaths[folderId] || '');
        displayPaths.set(folderId, path);
      }
      return path;
    }
    const sizes = new Float64Array(found.length);
    // A file found under several names counts its bytes once.
    const once = createOncePerFile();
    // A found folder inside another found folder is in that one's bytes already.
    const foundFolders = new Set();
    for (const i of found) if (index.isDir[i]) foundFolders.add(index.folderIds[i]);
    function insideFoundFolder(folderId) {
      for (let up = parentFolderId(folderId), steps = 0; up > 0 && steps < numDirs; up = parentFolderId(up), steps++) {
        if (foundFolders.has(up)) return true;
      }
      return false;
    }
    for (let k = 0; k < found.length; k++) {
      const i = found[k];
      const folderId = index.folderIds[i];
      sizes[k] = entrySize(i);
      if (index.isDir[i]) {
        folders++;
        if (!insideFoundFolder(folderId)) folderBytes += sizes[k];
        view[k] = { name: index.names[i], path: displayPathOf(parentFolderId(folderId)), type: 'dir',
          size: sizes[k], date: index.times[i], folderId: folderId };
      } else {
        files++;
        const position = hasSizeFacts() ? filePosition(i) : undefined;
        if (position === undefined || once(folderId, position)) fileBytes += sizes[k];
        // A size that could not be read stays empty, as the record has it.
        view[k] = { name: index.names[i], path: displayPathOf(folderId), type: 'file',
          size: index.sizeKnown[i] ? sizes[k] : '', date: index.times[i], folderId: folderId, position: position };
      }
    }
    pageState.currentView = view;
    // Shares are of the searched scope: the whole snapshot, or the current folder.
    const whole = getDirTreeSize(mode === 'all' ? 0 : pageState.currentDirId);

    // The Folder column: a found folder's parent, a found file's folder.
    function folderCell(k) {
      const i = found[k];
      const folderId = index.folderIds[i];
      if (index.isDir[i]) {
        return { id: parentFolderId(folderId), text: searchParentLocation(index.folderLocations[folderId], displaySeparator) };
      }
      const location = index.folderLocations[folderId];
      return { id: folderId, text: location === '' ? escapeHtml(pageTexts.listing.rootLocation) : location };
    }

    function renderRow(k) {
      const i = found[k];
      const item = view[k];
      const folder = folderCell(k);
      const name = index.isDir[i]
        ? '<span class="file_folder">' + folderLinkMarkup(index.folderIds[i], ' ' + visibleNameMarkup(item.name)) + '</span>' +
          sameFolderMarkup(index.folderIds[i], folderLinkMarkup)
        : '<span class="file">' + buildFileLinkMarkup(item.name, index.folderPaths[index.folderIds[i]]) + '</span>' +
          (item.position === undefined ? '' : fileMarksMarkup(item.folderId, item.position, entryLengthText(item.folderId, item.position)));
      return '<tr><td title="' + escapeHtml(decodeHtmlText(item.name)) + '">' + name + '</td>' +
          '<td title="' + escapeHtml(decodeHtmlText(folder.text)) + '"><span class="file_folder">' +
          folderLinkMarkup(folder.id, ' ' + folder.text) + '</span></td>' +
          sizeAndDateCells(item.size, item.date, shareCell(item.size, whole, pageTexts.listing.shareOfSearched)) + '</tr>\n';
    }

    $('#list_header').innerHTML = escapeHtml(pageTexts.search.results) + ' <span class="path_divider"></span>';
    showListTable({
      className: 'tablesorter',
      redraw: redrawSearch,
      before: found.length === 0 ? '<p class="no_matches" role="status">' + escapeHtml(pageTexts.search.noMatches) + '</p>' : '',
      rowCount: found.length,
      renderRow: renderRow,
      columns: [
        { heading: pageTexts.headings.name, text: function (k) { return nameSortText(view[k].name, view[k].type === 'dir'); } },
        { heading: pageTexts.headings.folder, text: function (k) { return ' ' + decodeHtmlText(folderCell(k).text); } },
      ].concat(sizeAndDateColumns(view, [shareColumn(function (k) { return view[k].size; }, whole)])),
    });
    $('#list_footer_info_label').textContent = countsLine(folders, folderBytes, files, fileBytes);
  }

  // A search from the address: its folder shown first where it has one,
  // then the text in the box, searched as if typed.
  function runSearchText(text, folderPath) {
    if (folderPath !== null) {
      const id = getFolderIdFromPath(folderPath);
      if (id >= 0) expandToFolder(id);
    }
    $('#search_text').value = text;
    cancelRunningSearch();
    pageState.previousSearchFor = null;
    doSearch(true);
  }

  return { setUpSearch, runSearchText };
})();
