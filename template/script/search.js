// Search over the whole snapshot: the search box, the index and the results.
// Defines setUpSearch(), called once by the start-up code.

// ---- Query, matching and mode rules (plain values only, no page state) ----

// Queries this short search only on Enter.
const searchMinimumAutomaticLength = 3;

// The box text as a query and a mode ("all", "dir", "subdirs"), or null when
// the text is too short to search without Enter. Only the first two ">" pick
// the mode; whatever follows them is the query, spaces included.
function parseSearchText(boxText, enterPressed) {
  const text = String(boxText).toLowerCase().trim();
  const length = Array.from(text).length;
  if (length > 0 && length < searchMinimumAutomaticLength && !enterPressed) return null;
  let query = text;
  let mode = 'all';
  if (query.charAt(0) === '>') {
    mode = 'dir';
    query = query.substring(1);
    if (query.charAt(0) === '>') {
      mode = 'subdirs';
      query = query.substring(1);
    }
  }
  return { query: query, mode: mode };
}

// A test of a lower-case name against a lower-case query: a plain substring
// test, or with "*" (any run, also empty) and "?" (exactly one character) a
// pattern that may match anywhere in the name. Every other character stands
// for itself. Outer "*" add nothing to an unanchored match and are dropped,
// so "*.jpg" is a substring test too.
function makeSearchMatcher(query) {
  const core = query.replace(/^\*+/, '').replace(/\*+$/, '');
  if (core.indexOf('*') < 0 && core.indexOf('?') < 0) {
    return function (name) { return name.indexOf(core) !== -1; };
  }
  let source = '';
  for (const ch of core) {
    if (ch === '*') source += '.*';
    else if (ch === '?') source += '.';
    else if ('\\^$.*+?()[]{}|/'.indexOf(ch) >= 0) source += '\\' + ch;
    else source += ch;
  }
  const pattern = new RegExp(source.replace(/(?:\.\*)+/g, '.*'), 'su');
  return function (name) { return pattern.test(name); };
}

// Where a folder lies below the current folder, from its way from the root
// (getPathToDir): 0 for the current folder itself, 1 for a direct subfolder,
// and so on; -1 when it is not below it.
function depthBelowFolder(wayFromRoot, currentId) {
  for (let i = wayFromRoot.length - 1; i >= 0; i--) {
    if (Number(wayFromRoot[i]) === Number(currentId)) return wayFromRoot.length - 1 - i;
  }
  return -1;
}

// Whether a restricted search keeps an entry. depth is depthBelowFolder of the
// entry's folder: a folder entry's own folder, a file entry's holding folder.
// The current folder itself is never a result.
function searchModeIncludes(mode, isDir, depth) {
  if (mode === 'all') return true;
  if (depth < 0) return false;
  const levelsBelow = isDir ? depth - 1 : depth;
  if (levelsBelow < 0) return false;
  return levelsBelow === 0 || mode === 'subdirs';
}

// A record path as the search shows it: without the folder that holds the
// snapshot root (unless the root is a drive or "/"), in the snapshot's separator.
function searchDisplayLocation(recordPath, root, rootParent, toDisplay) {
  const shortened = root.length > 3 && recordPath.indexOf(rootParent) === 0
      ? recordPath.substring(rootParent.length) : recordPath;
  return toDisplay(shortened);
}

// The Folder column of a found folder: its display location without its last
// component. On a POSIX root "/" that leaves the root itself.
function searchParentLocation(displayLocation, separator) {
  const cut = displayLocation.substring(0, displayLocation.lastIndexOf(separator));
  return cut === '' && displayLocation.charAt(0) === separator ? separator : cut;
}

// Timing marks that bench/ reads (User Timing; no effect on behaviour). The
// export uses it too.
function measurePageStep(name, fn) {
  const timing = typeof performance !== 'undefined' && performance.mark && performance.measure;
  if (!timing) return fn();
  performance.mark(name + ':start');
  const result = fn();
  performance.measure(name, name + ':start');
  return result;
}

// ---- Page state ----

let PreviousSearchFor = '';
let PreviousSearchForMode = 'all';
let PreviouslySelectedNode = null;
let searchDelay = 250;
let searchKeyPressHandler = null;

// The index: five parallel arrays, one entry per folder (root excluded) and file.
let SearchFilenames = [];    // [lower-case plain name, size, time text, name as in the record]
let SearchLocations = [];    // display location of the entry's folder (a folder's own path)
let SearchLocationsRaw = []; // the same path as the record holds it
let SearchLocationsID = [];  // the folder's id, or the id of the file's folder
let SearchIsDir = [];        // 1 for a folder, 0 for a file
let searchIndexBuilt = false;

const searchIgnoredKeyCodes = [9, 16, 17, 18, 35, 36, 37, 38, 39, 40];

function setUpSearch() {
  const form = $('#search_form');
  const box = $('#search_text');
  on(form, 'submit', function (event) { event.preventDefault(); return false; });
  searchDelay = numberOfFiles > 1000 ? 1000 : 250;
  PreviousSearchFor = '';
  PreviousSearchForMode = 'all';
  PreviouslySelectedNode = null;
  searchKeyPressHandler = debounce(automaticSearch, searchDelay);
  on(box, 'input', function (event) { searchKeyPressHandler(event); });
  on(box, 'keypress', function (event) { searchKeyPressHandler(event); });
  on(box, 'keypress', function (event) {
    if ((event.keyCode || event.which) !== 13) return;
    event.preventDefault();
    searchKeyPressHandler();
    doSearch(true);
  });
}

function automaticSearch(event) {
  if (!event) return;
  const code = event.keyCode || event.which;
  if (searchIgnoredKeyCodes.indexOf(code) >= 0) return;
  if (navigator.userAgent.indexOf('Mobi') >= 0) return;
  doSearch(false);
}

function doSearch(enterPressed) {
  const parsed = parseSearchText($('#search_text').value, enterPressed);
  if (parsed === null) return;
  if (parsed.query === PreviousSearchFor && parsed.mode === PreviousSearchForMode) return;
  PreviousSearchFor = parsed.query;
  PreviousSearchForMode = parsed.mode;
  if (parsed.query === '') {
    if (PreviouslySelectedNode) {
      const node = PreviouslySelectedNode;
      PreviouslySelectedNode = null;
      treeActivateNode(node);
    }
    return;
  }
  if (numberOfFiles > 5000) $('#list_header').textContent = 'Searching...';
  location.hash = '';
  setTimeout(function () { runSearch(parsed.query, parsed.mode); }, 1);
}

function runSearch(query, mode) {
  if (SelectedFolderID !== '-1') {
    PreviouslySelectedNode = treeGetActiveNode();
    SelectedFolderID = '-1';
    if (PreviouslySelectedNode) treeDeactivateNode(PreviouslySelectedNode);
  }
  if (!searchIndexBuilt) measurePageStep('lumenfold:search-index', buildSearchIndex);
  const found = measurePageStep('lumenfold:search-match', function () {
    return findSearchEntries(query, mode);
  });
  measurePageStep('lumenfold:search-render', function () { showSearchResults(found); });
}

function buildSearchIndex() {
  // Sized up front: a million entries are too many to grow by pushing.
  let total = Math.max(0, numDirs - 1);
  for (let id = 0; id < numDirs; id++) {
    if (Array.isArray(dirs[id])) total += Math.max(0, dirs[id].length - 3);
  }
  const names = new Array(total);
  const locations = new Array(total);
  const rawLocations = new Array(total);
  const locationIds = new Int32Array(total);
  const isDir = new Uint8Array(total);
  const folderPaths = new Array(numDirs);
  const folderLocations = new Array(numDirs);
  for (let id = 0; id < numDirs; id++) {
    folderPaths[id] = getDirNameAndPath(id);
    folderLocations[id] = searchDisplayLocation(folderPaths[id], sourceRoot, sourceParent, toDisplayPath);
  }
  let n = 0;
  for (let id = 1; id < numDirs; id++, n++) {
    const name = getDirName(id);
    names[n] = [decodeHtmlText(name).toLowerCase(), getDirTreeSize(id), getDirModified(id), name];
    locations[n] = folderLocations[id];
    rawLocations[n] = folderPaths[id];
    locationIds[n] = id;
    isDir[n] = 1;
  }
  for (let id = 0; id < numDirs; id++) {
    const record = dirs[id];
    if (!Array.isArray(record)) continue;
    for (let i = 1; i < record.length - 2; i++, n++) {
      const fields = splitRecordEntry(String(record[i]));
      const name = fields[0];
      names[n] = [decodeHtmlText(name).toLowerCase(), Number(fields[1]) || 0, fields[2], name];
      locations[n] = folderLocations[id];
      rawLocations[n] = folderPaths[id];
      locationIds[n] = id;
    }
  }
  SearchFilenames = names;
  SearchLocations = locations;
  SearchLocationsRaw = rawLocations;
  SearchLocationsID = locationIds;
  SearchIsDir = isDir;
  searchIndexBuilt = true;
}

// The index positions of the entries that match and that the mode keeps, in
// index order.
function findSearchEntries(query, mode) {
  const matches = makeSearchMatcher(query);
  const found = [];
  // Each folder's place below the current folder, worked out once per search.
  const depths = mode === 'all' ? null : new Map();
  for (let i = 0; i < SearchFilenames.length; i++) {
    if (!matches(SearchFilenames[i][0])) continue;
    if (depths) {
      const folderId = SearchLocationsID[i];
      let depth = depths.get(folderId);
      if (depth === undefined) {
        depth = depthBelowFolder(getPathToDir(folderId), currentDirID);
        depths.set(folderId, depth);
      }
      if (!searchModeIncludes(mode, SearchIsDir[i], depth)) continue;
    }
    found.push(i);
  }
  return found;
}

function showSearchResults(found) {
  const view = [];
  let folders = 0;
  let files = 0;
  let folderBytes = 0;
  let fileBytes = 0;
  const rows = [];
  for (const i of found) {
    const entry = SearchFilenames[i];
    const folderId = SearchLocationsID[i];
    const sizeAndDate = sizeAndDateCells(entry[1], entry[2]) + '</tr>\n';
    if (SearchIsDir[i]) {
      folders++;
      folderBytes += entry[1];
      const parentId = window.parent_folders[folderId];
      rows.push('<tr><td><span class="file_folder">' + folderLinkMarkup(folderId, ' ' + visibleNameMarkup(entry[3])) +
          '</span></td><td><span class="file_folder">' +
          folderLinkMarkup(parentId, ' ' + searchParentLocation(SearchLocations[i], displaySeparator)) +
          '</span></td>' + sizeAndDate);
      view.push({ name: entry[3], path: toDisplayPath(getDirNameAndPath(parentId)), type: 'dir',
        size: entry[1], date: entry[2] });
    } else {
      files++;
      fileBytes += entry[1];
      const location = SearchLocations[i] === '' ? '[.]' : SearchLocations[i];
      rows.push('<tr><td><span class="file">' + buildFileLinkMarkup(entry[3], SearchLocationsRaw[i]) +
          '</span></td><td><span class="file_folder">' + folderLinkMarkup(folderId, ' ' + location) +
          '</span></td>' + sizeAndDate);
      view.push({ name: entry[3], path: toDisplayPath(SearchLocationsRaw[i]), type: 'file',
        size: entry[1], date: entry[2] });
    }
  }
  currentView = view;
  $('#list_header').innerHTML = 'Search Results <span class="path_divider"></span>';
  const list = $('#list_files');
  list.innerHTML = '<table id="files" class="tablesorter"><thead><tr><th>Name</th><th>Folder</th>' +
      '<th>Size</th><th>Modified</th></tr></thead><tbody>\n' + rows.join('') + '</tbody></table>';
  addFolderClickEventHandlers();
  makeTableSortable($('#files', list), {
    sortInitialOrder: 'desc',
    headers: { 2: { sorter: 'datasort' }, 3: { sorter: 'datasort' } },
  });
  $('#list_footer_info_label').innerHTML = countsLine(folders, folderBytes, files, fileBytes);
}
