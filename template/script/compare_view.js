// Comparing this page's snapshot with another page chosen from disk: the
// header controls, the summary line, the marks in the tree and the listing,
// and the "Changes only" view. The chosen file is only ever read as text
// (see the records reader); nothing of it runs and nothing leaves the browser.
// Defines setUpCompare(), called once by the start-up code, and the listing's
// two hooks, markComparedListing(id) and showComparedChangesIfChosen(id).

let comparison = null;  // { own, other, result, ownStamp, otherStamp, otherTitle, ... } while loaded
let comparisonRun = 0;  // a newer choice makes an older run stop
let ownSnapshotModel = null;
let comparedTreeObserver = null;

const compareSliceMs = 40;  // work between two breaths of the browser

function setUpCompare() {
  const chooser = $('#compare_file');
  on($('#compare_open'), 'click', function () { chooser.value = ''; chooser.click(); });
  on(chooser, 'change', function () {
    if (chooser.files && chooser.files.length > 0) compareWithFile(chooser.files[0]);
  });
  on($('#compare_close'), 'click', closeComparison);
  on($('#compare_changes_only'), 'change', relistCurrentFolder);
}

function ownGenerationStamp() {
  const meta = $('meta[name="lumenfold-generated"]');
  const value = meta ? meta.getAttribute('content') : '';
  return /^\d{1,15}$/.test(value) ? Number(value) : null;
}

// Without a stamp (pages from before it existed) the newest time a snapshot
// records stands in for its generation time.
function newestRecordedTime(snapshot) {
  let newest = -Infinity;
  for (const time of snapshot.folderTimes) if (/^-?\d+$/.test(time)) newest = Math.max(newest, Number(time));
  return newest;
}

function setCompareBar(state) {
  const bar = $('#compare_bar');
  bar.hidden = state === 'hidden';
  bar.className = 'compare_bar' + (state === 'error' ? ' compare_error' : '');
  $('#app_header').classList.toggle('app_header_comparing', state !== 'hidden');
  relayoutAfterResize();
}

function showCompareStatus(text) {
  $('#compare_status').textContent = text;
}

// Reads and compares in slices, yielding to the browser between them.
function runInSlices(steps, run, label, done) {
  function slice() {
    if (run !== comparisonRun) return;
    const until = Date.now() + compareSliceMs;
    let step;
    try {
      do step = steps.next(); while (!step.done && Date.now() < until);
    } catch (error) {
      failComparison(error);
      return;
    }
    if (step.done) {
      done(step.value);
      return;
    }
    showCompareStatus(label + ' ' + Math.floor(step.value * 100) + '%');
    setTimeout(slice, 0);
  }
  setTimeout(slice, 0);
}

// This page's records in the comparison's shape, made once and kept.
function withOwnSnapshot(run, done) {
  if (ownSnapshotModel) {
    done(ownSnapshotModel);
    return;
  }
  runInSlices(snapshotFromRecordsSteps(dirs), run, 'Preparing this page\'s records…', function (own) {
    ownSnapshotModel = own;
    done(own);
  });
}

function compareWithFile(file) {
  const run = ++comparisonRun;
  if (!comparison) setCompareBar('busy');
  showCompareStatus('Reading ' + file.name + '…');
  const reader = new FileReader();
  reader.onerror = function () {
    if (run === comparisonRun) failComparison(new SnapshotFileError('The file could not be read.'));
  };
  reader.onload = function () {
    if (run !== comparisonRun) return;
    runInSlices(parseSnapshotPageSteps(reader.result), run, 'Reading its records…', function (other) {
      withOwnSnapshot(run, function (own) {
        const ownStamp = ownGenerationStamp();
        const ownIsAfter = ownStamp !== null && other.generatedAt !== null
          ? ownStamp >= other.generatedAt : newestRecordedTime(own) >= newestRecordedTime(other);
        runInSlices(compareSnapshotSteps(own, other, ownIsAfter), run, 'Comparing…', function (result) {
          showComparison({ own: own, other: other, result: result, ownStamp: ownStamp, fileName: file.name });
        });
      });
    });
  };
  reader.readAsText(file, 'utf-8');
}

// A file that is no snapshot changes nothing: a loaded comparison stays.
function failComparison(error) {
  comparisonRun++;
  const message = error instanceof SnapshotFileError ? error.message : 'The file could not be compared: ' + error;
  showCompareStatus('Not compared. ' + message);
  if (!comparison) {
    $('#compare_summary').textContent = '';
    $('#compare_changes_only_label').hidden = true;
    setCompareBar('error');
  }
}

function showComparison(loaded) {
  comparison = loaded;
  comparison.otherChildren = childrenLists(loaded.other.parents);
  comparison.otherTreeSizes = subtreeSizes(loaded.other);
  showCompareStatus('');
  $('#compare_summary').textContent = comparisonSummaryText(comparison);
  $('#compare_changes_only_label').hidden = false;
  setCompareBar('shown');
  watchTreeForComparison();
  relistCurrentFolder();
}

function closeComparison() {
  comparisonRun++;
  comparison = null;
  $('#compare_changes_only').checked = false;
  $('#compare_summary').textContent = '';
  showCompareStatus('');
  setCompareBar('hidden');
  if (comparedTreeObserver) comparedTreeObserver.disconnect();
  comparedTreeObserver = null;
  markTreeForComparison();
  relistCurrentFolder();
}

function signedSize(bytes) {
  if (bytes === 0) return '±0 bytes';
  return (bytes > 0 ? '+' : '−') + bytesToSize(Math.abs(bytes));
}

function stampText(stamp, fallback) {
  return stamp !== null ? timestampToDate(stamp) : fallback || 'unknown time';
}

function comparisonSummaryText(c) {
  const t = c.result.totals;
  const otherSide = '“' + (c.other.title || c.fileName) + '” (' + c.fileName + ', generated ' +
      stampText(c.other.generatedAt, c.other.generatedText) + ')';
  const ownSide = 'this page (generated ' + stampText(c.ownStamp, '') + ')';
  const [before, after] = c.result.ownIsAfter ? [otherSide, ownSide] : [ownSide, otherSide];
  return t.added + ' added, ' + t.removed + ' removed, ' + t.changed + ' changed (' + signedSize(t.sizeChange) +
      ') — before: ' + before + '; after: ' + after;
}

function childrenLists(parents) {
  const children = new Array(parents.length);
  for (let id = 0; id < parents.length; id++) children[id] = [];
  for (let id = 1; id < parents.length; id++) if (parents[id] >= 0) children[parents[id]].push(id);
  return children;
}

function subtreeSizes(snapshot) {
  const sizes = Float64Array.from(snapshot.folderSizes);
  for (let id = sizes.length - 1; id > 0; id--) if (snapshot.parents[id] >= 0) sizes[snapshot.parents[id]] += sizes[id];
  return sizes;
}

function relistCurrentFolder() {
  if (currentDirID < 0) return;
  SelectedFolderID = '-1';
  ShowFolder(String(currentDirID));
}

// ---- Tree marks ----

function treeMarkFor(id) {
  const counts = comparison.result.subtreeCounts;
  const parts = [];
  if (counts.added[id]) parts.push(counts.added[id] + ' added');
  if (counts.removed[id]) parts.push(counts.removed[id] + ' removed');
  if (counts.changed[id]) parts.push(counts.changed[id] + ' changed');
  const onlyHere = id > 0 && comparison.result.otherMatch[id] < 0;
  const own = onlyHere ? (comparison.result.ownIsAfter ? 'compare-added' : 'compare-removed') : '';
  const text = (onlyHere ? (comparison.result.ownIsAfter ? 'New folder' : 'Removed folder') : '') +
      (parts.length ? (onlyHere ? '; inside: ' : 'Changes inside: ') + parts.join(', ') : '');
  return { changed: parts.length > 0, own: own, text: text };
}

// The tree draws its entries as they come into view and redraws them as they
// open and close, so every drawn entry is marked whenever the tree changes.
function markTreeForComparison() {
  if (!folderTree) return;
  const pending = folderTree.getRoot().children.slice();
  while (pending.length > 0) {
    const node = pending.pop();
    if (!node.span) continue;
    const link = node.span.querySelector('a.dynatree-title');
    if (link) markTreeTitle(link, Number(node.key));
    if (node.isExpanded()) for (const child of node.children) pending.push(child);
  }
}

function markTreeTitle(link, id) {
  const mark = comparison ? treeMarkFor(id) : { changed: false, own: '', text: '' };
  const shown = link.getAttribute('data-compare-mark') || '';
  const wanted = mark.text;
  if (shown === wanted && link.hasAttribute('data-compare-tooltip') === (wanted !== '')) return;
  if (!link.hasAttribute('data-compare-tooltip')) link.setAttribute('data-compare-tooltip', link.title);
  const plain = link.getAttribute('data-compare-tooltip');
  link.classList.toggle('compare-changed', mark.changed);
  link.classList.toggle('compare-added', mark.own === 'compare-added');
  link.classList.toggle('compare-removed', mark.own === 'compare-removed');
  link.title = wanted ? plain + '\n' + wanted : plain;
  if (wanted) {
    link.setAttribute('data-compare-mark', wanted);
  } else {
    link.removeAttribute('data-compare-mark');
    link.removeAttribute('data-compare-tooltip');
  }
}

function watchTreeForComparison() {
  if (!comparedTreeObserver && typeof MutationObserver !== 'undefined') {
    comparedTreeObserver = new MutationObserver(markTreeForComparison);
    comparedTreeObserver.observe($('#treeview'), { childList: true, subtree: true });
  }
  markTreeForComparison();
}

// ---- Listing ----

function changeCell(change, tooltip) {
  return '<td class="compare_change"' + (tooltip ? ' title="' + escapeHtml(tooltip) + '"' : '') + '>' +
      (change || '') + '</td>';
}

// "Before: size, time → after: size, time" for a changed file.
function changedFileTooltip(ownEntry, otherEntry) {
  const own = splitRecordEntry(ownEntry);
  const other = splitRecordEntry(otherEntry);
  const describe = function (fields) { return bytesToSize(fields[1]) + ', ' + timestampToDate(fields[2]); };
  const [before, after] = comparison.result.ownIsAfter ? [other, own] : [own, other];
  return 'Before: ' + describe(before) + '\nAfter: ' + describe(after);
}

function otherFolderRow(id, change) {
  const other = comparison.other;
  return '<tr class="compare-' + change + ' compare-other"><td><span class="file_folder"> ' +
      getNameOfPath(other.folderPaths[id]) + '</span></td>' +
      sizeAndDateCells(comparison.otherTreeSizes[id], other.folderTimes[id]) + changeCell(change) + '</tr>';
}

function otherFileRow(entry, change, folderCell) {
  const [name, size, modified] = splitRecordEntry(entry);
  return '<tr class="compare-' + change + ' compare-other"><td><span class="file">' + name + '</span></td>' +
      (folderCell || '') + sizeAndDateCells(size, modified) + changeCell(change) + '</tr>';
}

function getNameOfPath(path) {
  const last = path.substring(path.lastIndexOf('/') + 1);
  return last === '' ? path : last;
}

// Where a folder of the other snapshot stands in this one's paths.
function otherPathHere(id) {
  const prefix = snapshotRootPrefix(comparison.other.folderPaths[0]);
  if (id === 0) return getDirNameAndPath(0);
  return snapshotRootPrefix(getDirNameAndPath(0)) + comparison.other.folderPaths[id].substring(prefix.length);
}

// Adds the Change column to a folder listing, marks its rows and adds the
// items that only the other snapshot holds (greyed, without links).
function markComparedListing(folderId) {
  if (!comparison || $('#compare_changes_only').checked) return;
  const id = Number(folderId);
  const table = $('#files');
  const result = comparison.result;
  const own = comparison.own;
  const other = comparison.other;
  table.tHead.rows[0].insertAdjacentHTML('beforeend', '<th>Change</th>');
  const rows = table.tBodies[0].rows;
  const subfolders = getSubdirs(folderId);
  const viewPath = currentView.length > 0 ? currentView[0].path : toDisplayPath(getDirNameAndPath(id));
  for (let r = 0; r < rows.length; r++) {
    const item = currentView[r];
    let change = '';
    let tooltip = '';
    if (r < subfolders.length) {
      const sub = Number(subfolders[r]);
      if (result.otherMatch[sub] < 0) change = directionOf(result, true);
    } else {
      const k = own.fileStart[id] + r - subfolders.length;
      if (result.ownFiles[k] === changeChanged) {
        change = 'changed';
        tooltip = changedFileTooltip(own.fileEntries[k], other.fileEntries[result.changedPartner.get(k)]);
      } else if (result.ownFiles[k] === changeOnlyHere) {
        change = directionOf(result, true);
      }
    }
    if (change) rows[r].classList.add('compare-' + change);
    if (tooltip) rows[r].title = tooltip;
    rows[r].insertAdjacentHTML('beforeend', changeCell(change, tooltip));
    if (item) item.change = change;
  }
  const match = result.otherMatch[id];
  if (match < 0) return;
  const change = directionOf(result, false);
  const folderRows = [];
  const folderItems = [];
  for (const sub of comparison.otherChildren[match]) {
    if (result.ownMatch[sub] >= 0) continue;
    folderRows.push(otherFolderRow(sub, change));
    folderItems.push({ name: getNameOfPath(other.folderPaths[sub]), path: viewPath, type: 'dir',
      size: comparison.otherTreeSizes[sub], date: other.folderTimes[sub], change: change });
  }
  const fileRows = [];
  const fileItems = [];
  for (let k = other.fileStart[match]; k < other.fileStart[match + 1]; k++) {
    if (result.otherFiles[k] !== changeOnlyHere) continue;
    const [name, size, modified] = splitRecordEntry(other.fileEntries[k]);
    fileRows.push(otherFileRow(other.fileEntries[k], change));
    fileItems.push({ name: name, path: viewPath, type: 'file', size: size, date: modified, change: change });
  }
  const body = table.tBodies[0];
  const firstFile = rows[subfolders.length] || null;
  if (firstFile) firstFile.insertAdjacentHTML('beforebegin', folderRows.join(''));
  else body.insertAdjacentHTML('beforeend', folderRows.join(''));
  body.insertAdjacentHTML('beforeend', fileRows.join(''));
  currentView.splice(subfolders.length, 0, ...folderItems);
  currentView.push(...fileItems);
}

// With "Changes only" on, the listing of a folder becomes the list of the
// changes in its subtree, laid out like search results.
function showComparedChangesIfChosen(folderId) {
  if (!comparison || !$('#compare_changes_only').checked) return;
  const id = Number(folderId);
  const own = comparison.own;
  const other = comparison.other;
  const result = comparison.result;
  const rows = [];
  const view = [];
  let folders = 0;
  let files = 0;
  let folderBytes = 0;
  let fileBytes = 0;
  for (const item of changesBelow(own, other, result, id)) {
    const isOwn = item.snapshot === 'own';
    // The folder that holds the item: one of this page's, or where the other
    // snapshot's would stand here (linked when this page has it).
    const holder = item.entry >= 0 ? item.folder : (isOwn ? own.parents[item.folder] : other.parents[item.folder]);
    const holderHere = isOwn ? holder : result.ownMatch[holder];
    const holderPath = isOwn || holderHere >= 0 ? getDirNameAndPath(holderHere) : otherPathHere(holder);
    const location = searchDisplayLocation(holderPath, sourceRoot, sourceParent, toDisplayPath);
    const folderCell = '<td><span class="file_folder">' +
        (holderHere >= 0 ? folderLinkMarkup(holderHere, ' ' + location) : ' ' + location) + '</span></td>';
    let name;
    let size;
    let date;
    if (item.entry < 0) {
      folders++;
      name = isOwn ? getDirName(item.folder) : getNameOfPath(other.folderPaths[item.folder]);
      size = isOwn ? getDirTreeSize(item.folder) : comparison.otherTreeSizes[item.folder];
      date = isOwn ? getDirModified(item.folder) : other.folderTimes[item.folder];
      folderBytes += size;
      rows.push(isOwn
        ? '<tr class="compare-' + item.change + '"><td><span class="file_folder">' + folderLinkMarkup(item.folder, ' ' + name) +
          '</span></td>' + folderCell + sizeAndDateCells(size, date) + changeCell(item.change) + '</tr>'
        : otherFolderRow(item.folder, item.change).replace('</td>', '</td>' + folderCell));
    } else {
      files++;
      const entry = (isOwn ? own : other).fileEntries[item.entry];
      [name, size, date] = splitRecordEntry(entry);
      fileBytes += Number(size) || 0;
      if (isOwn) {
        const tooltip = item.change === 'changed'
          ? changedFileTooltip(entry, other.fileEntries[result.changedPartner.get(item.entry)]) : '';
        rows.push('<tr class="compare-' + item.change + '"' + (tooltip ? ' title="' + escapeHtml(tooltip) + '"' : '') +
          '><td><span class="file">' + buildFileLinkMarkup(name, getDirNameAndPath(item.folder)) + '</span></td>' +
          folderCell + sizeAndDateCells(size, date) + changeCell(item.change, tooltip) + '</tr>');
      } else {
        rows.push(otherFileRow(entry, item.change, folderCell));
      }
    }
    view.push({ name: name, path: toDisplayPath(holderPath), type: item.entry < 0 ? 'dir' : 'file',
      size: size, date: date, change: item.change });
  }
  currentView = view;
  $('#list_header').insertAdjacentHTML('beforeend', '<span class="compare_caption">Changes only</span>');
  const list = $('#list_files');
  list.innerHTML = '<table id="files" class="tablesorter"><thead><tr><th>Name</th><th>Folder</th>' +
      '<th>Size</th><th>Modified</th><th>Change</th></tr></thead><tbody>\n' + rows.join('\n') + '</tbody></table>';
  addFolderClickEventHandlers();
  makeTableSortable($('#files', list), {
    sortInitialOrder: 'desc',
    headers: { 2: { sorter: 'datasort' }, 3: { sorter: 'datasort' } },
  });
  $('#list_footer_info_label').innerHTML = countsLine(folders, folderBytes, files, fileBytes);
}
