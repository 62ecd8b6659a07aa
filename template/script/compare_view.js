// Comparing this page's snapshot with another page chosen from disk: the
// header controls, the summary line, the marks in the tree and the listing,
// and the "Changes only" view. The chosen file is only ever read as text
// (see the records reader); nothing of it runs and nothing leaves the browser.
// Defines setUpCompare(), called once by the start-up code, which attaches
// showComparedFolder(id, before, className) to the listing's hooks.

import { BaseDataError, baseDataOfPage, snapshotFromBaseSteps } from './compare_base.js';
import { folderKeyIndex, grewMostOrder, historyGrowth, historyOf, historyTotals } from './compare_history.js';
import { historyChartMarkup, sparklineMarkup } from './compare_history_chart.js';
import { changeCellText, changeTooltip, deltaText, isNoChange, signedSize, sizeOrNone } from './compare_delta_texts.js';
import { ownFolderChange, resizedFolders, sizeChange, subtreeSizes } from './compare_deltas.js';
import { OwnRecordsError, changeChanged, changeOnlyHere, changesBelow, compareSnapshotSteps, directionOf, snapshotFromRecordsSteps } from './compare_diff.js';
import { SnapshotFileError, entrySize, latestGenerationTime, largestComparedFile, parseSnapshotPageSteps, snapshotRootPrefix } from './compare_records.js';
import { comparedRoots } from './compare_roots.js';
import { pageState, sourceParent, sourceRoot } from './config.js';
import { $, escapeHtml, on } from './dom.js';
import { addSizes, sizeFromValue } from './exact_sizes.js';
import { exactTreeSize } from './exact_tree_sizes.js';
import { bytesToSize, timestampToDate } from './format.js';
import { relayoutAfterResize } from './layout.js';
import { buildFileLinkMarkup } from './links.js';
import { countsLine, folderLinkMarkup, listingHooks, showFolder, showListTable, sizeAndDateCells, sizeAndDateColumns } from './listing.js';
import { getDirModified, getDirName, getDirNameAndPath, getDirTreeSize, getSubdirs, toDisplayPath } from './model.js';
import { folderTree } from './navigation.js';
import { rememberSort } from './list_sort_memory.js';
import { pageTexts } from './page_texts.js';
import { searchDisplayLocation } from './search_query.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';
import { visibleNameMarkup } from './visible_names.js';

let comparison = null;  // { own, other, result, ownStamp, fileName, otherChildren, otherTreeSizes } while loaded
let comparisonRun = 0;  // a newer choice makes an older run stop
let ownSnapshotModel = null;
let comparedTreeObserver = null;
let comparedTreemapObserver = null;

const compareSliceMs = 40;  // work between two breaths of the browser

export function setUpCompare() {
  listingHooks.showFolder = showComparedFolder;
  const chooser = $('#compare_file');
  on($('#compare_open'), 'click', function () { chooser.value = ''; chooser.click(); });
  on(chooser, 'change', function () {
    if (chooser.files && chooser.files.length > 0) compareWithFiles(chooser.files);
  });
  // A folder of pages, where the browser can choose one.
  const folderChooser = $('#compare_folder');
  if ('webkitdirectory' in folderChooser) {
    $('#compare_open_folder').hidden = false;
    on($('#compare_open_folder'), 'click', function () { folderChooser.value = ''; folderChooser.click(); });
    on(folderChooser, 'change', function () {
      if (folderChooser.files && folderChooser.files.length > 0) compareWithFiles(folderChooser.files);
    });
  }
  on($('#compare_stop'), 'click', function () { if (stopReading) stopReading(); });
  on($('#compare_grew_most'), 'change', relistCurrentFolder);
  on($('#compare_close'), 'click', closeComparison);
  on($('#compare_changes_only'), 'change', relistCurrentFolder);
  on($('#compare_list_anyway'), 'click', listHeldComparison);
  // After the first listing is drawn.
  setTimeout(loadCarriedComparison, 0);
}

// A page written compared with an earlier one opens with that comparison.
function loadCarriedComparison() {
  let data;
  try {
    data = baseDataOfPage(document);
  } catch (error) {
    failComparison(error);
    return;
  }
  if (data === null) return;
  const run = ++comparisonRun;
  setCompareBar('busy');
  withOwnSnapshot(run, function (own) {
    runInSlices(snapshotFromBaseSteps(data, own), run, pageTexts.compare.readingCarried, function (other) {
      compareLoaded(run, own, other, typeof data.file === 'string' ? data.file : '', null);
    });
  });
}

// history: { points, leftOut } of several pages, or null.
function compareLoaded(run, own, other, fileName, history) {
  const ownStamp = ownGenerationStamp();
  const ownIsAfter = ownStamp !== null && other.generatedAt !== null
    ? ownStamp >= other.generatedAt : newestRecordedTime(own) >= newestRecordedTime(other);
  runInSlices(compareSnapshotSteps(own, other, ownIsAfter), run, pageTexts.compare.comparing, function (result) {
    showComparison({ own: own, other: other, result: result, ownStamp: ownStamp, fileName: fileName, history: history });
  });
}

function ownGenerationStamp() {
  const meta = $('meta[name="lumenfold-generated"]');
  const value = meta ? meta.getAttribute('content') : '';
  // A stamp no clock could have given counts as none.
  return /^\d{1,12}$/.test(value) && Number(value) <= latestGenerationTime ? Number(value) : null;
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
// failed(error) takes an error instead of failComparison.
function runInSlices(steps, run, label, done, failed) {
  function slice() {
    if (run !== comparisonRun) return;
    const until = Date.now() + compareSliceMs;
    let step;
    try {
      do step = steps.next(); while (!step.done && Date.now() < until);
    } catch (error) {
      (failed || failComparison)(error);
      return;
    }
    if (step.done) {
      done(step.value);
      return;
    }
    showCompareStatus(pageTexts.compare.progress(label, Math.floor(step.value * 100)));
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
  runInSlices(snapshotFromRecordsSteps(dirs), run, pageTexts.compare.preparingOwn, function (own) {
    ownSnapshotModel = own;
    done(own);
  });
}

function tooLargeError(file) {
  return new SnapshotFileError(pageTexts.snapshotFile.tooLarge(bytesToSize(file.size), bytesToSize(largestComparedFile)));
}

// The file's text, or failed(error) with why there is none.
function readFileText(file, run, done, failed) {
  if (file.size > largestComparedFile) {
    failed(tooLargeError(file));
    return;
  }
  const reader = new FileReader();
  reader.onerror = function () {
    if (run === comparisonRun) failed(new SnapshotFileError(pageTexts.snapshotFile.unreadable));
  };
  reader.onload = function () {
    if (run !== comparisonRun) return;
    // A browser that cannot hold the text gives none.
    if (typeof reader.result !== 'string' || (reader.result === '' && file.size > 0)) {
      failed(tooLargeError(file));
      return;
    }
    done(reader.result);
  };
  reader.readAsText(file, 'utf-8');
}

function compareWithFile(file) {
  const run = ++comparisonRun;
  if (!comparison) setCompareBar('busy');
  showCompareStatus(pageTexts.compare.reading(file.name));
  readFileText(file, run, function (text) {
    runInSlices(parseSnapshotPageSteps(text), run, pageTexts.compare.readingRecords, function (other) {
      withOwnSnapshot(run, function (own) {
        compareLoaded(run, own, other, file.name, null);
      });
    });
  }, failComparison);
}

// ---- Many snapshots ----
// Several pages (or a folder of them) are read one after the other. Of each
// only its folders' sizes are kept, for the history; the newest one is kept
// whole for the comparison of files. A file that is no snapshot is left out
// and named; Stop keeps what has been read.

let stopReading = null;  // while several pages are read: ends the reading

function comparedPages(files) {
  return Array.from(files).filter(function (file) { return /\.html?$/i.test(file.name); })
    .sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
}

function compareWithFiles(files) {
  const pages = comparedPages(files);
  if (pages.length === 1) {
    compareWithFile(pages[0]);
    return;
  }
  if (pages.length === 0) {
    failComparison(new SnapshotFileError(pageTexts.compare.noPages));
    return;
  }
  let run = ++comparisonRun;
  if (!comparison) setCompareBar('busy');
  const points = [];
  const leftOut = [];
  let newest = null;
  let keys = null;
  let ownModel = null;
  const stopButton = $('#compare_stop');
  stopButton.hidden = false;
  function finish() {
    stopReading = null;
    stopButton.hidden = true;
    if (!newest) {
      failComparison(new SnapshotFileError(pageTexts.compare.noneRead(leftOut.join(', '))));
      return;
    }
    const ownStamp = ownGenerationStamp();
    const ownTime = ownStamp !== null ? ownStamp : newestRecordedTime(ownModel);
    points.push({ time: ownTime, title: '', sizes: historyTotals(ownModel, keys, ownModel, subtreeSizes(ownModel)) });
    points.sort(function (a, b) { return a.time - b.time; });
    run = ++comparisonRun;
    compareLoaded(run, ownModel, newest.other, newest.fileName, { points: points, leftOut: leftOut });
  }
  stopReading = function () {
    comparisonRun++;
    finish();
  };
  function readPage(i) {
    if (run !== comparisonRun) return;
    if (i >= pages.length) {
      finish();
      return;
    }
    const file = pages[i];
    const label = pageTexts.compare.readingMany(i + 1, pages.length, file.name);
    showCompareStatus(label);
    const skip = function (error) {
      if (!(error instanceof SnapshotFileError) && typeof console !== 'undefined') console.error(error);
      leftOut.push(file.name);
      readPage(i + 1);
    };
    readFileText(file, run, function (text) {
      runInSlices(parseSnapshotPageSteps(text), run, label, function (other) {
        const time = other.generatedAt !== null ? other.generatedAt : newestRecordedTime(other);
        points.push({ time: time, title: other.title || file.name, sizes: historyTotals(ownModel, keys, other, subtreeSizes(other)) });
        // Only the newest keeps its files; an older one goes once read.
        if (!newest || time > newest.time) newest = { time: time, other: other, fileName: file.name };
        readPage(i + 1);
      }, skip);
    }, skip);
  }
  withOwnSnapshot(run, function (own) {
    ownModel = own;
    keys = folderKeyIndex(own);
    readPage(0);
  });
}

// A file that is no snapshot changes nothing: a loaded comparison stays.
// Any other error is this page's own: the engine's text would only confuse,
// so it goes to the console and the reader is told whose fault it is.
function failComparison(error) {
  comparisonRun++;
  const told = error instanceof SnapshotFileError || error instanceof OwnRecordsError || error instanceof BaseDataError;
  if (!told && typeof console !== 'undefined') console.error(error);
  const message = told ? error.message : pageTexts.compare.failed;
  showCompareStatus(pageTexts.compare.notCompared(message));
  if (!comparison) {
    $('#compare_summary').textContent = '';
    $('#compare_changes_only_label').hidden = true;
    setCompareBar('error');
  }
}

// A comparison opens on what changed: "Changes only", the largest growth first.
function showComparison(loaded) {
  comparison = loaded;
  comparison.otherChildren = childrenLists(loaded.other.parents);
  comparison.otherTreeSizes = subtreeSizes(loaded.other);
  comparison.ownTreeSizes = subtreeSizes(loaded.own);
  comparison.resized = resizedFolders(loaded.result, comparison.ownTreeSizes, comparison.otherTreeSizes);
  comparison.roots = comparedRoots(loaded.own, loaded.other, loaded.result);
  comparison.held = comparison.roots.unlike;
  $('#compare_held').hidden = true;
  comparison.sortByChange = true;
  const history = loaded.history;
  showCompareStatus(history && history.leftOut.length > 0 ? pageTexts.compare.leftOut(history.leftOut.join(', ')) : '');
  $('#compare_summary').textContent = comparisonSummaryText(comparison) +
      (history ? ' ' + pageTexts.compare.historySummary(history.points.length, stampText(history.points[0].time, '')) : '');
  $('#compare_changes_only_label').hidden = false;
  $('#compare_changes_only').checked = true;
  $('#compare_grew_most_label').hidden = !history;
  $('#compare_grew_most').checked = false;
  setCompareBar('shown');
  watchTreeForComparison();
  relistCurrentFolder();
}

function closeComparison() {
  comparisonRun++;
  comparison = null;
  stopReading = null;
  $('#compare_stop').hidden = true;
  $('#compare_held').hidden = true;
  $('#compare_grew_most_label').hidden = true;
  $('#compare_grew_most').checked = false;
  showHistoryChart(-1);
  $('#compare_changes_only').checked = false;
  $('#compare_summary').textContent = '';
  showCompareStatus('');
  setCompareBar('hidden');
  if (comparedTreeObserver) comparedTreeObserver.disconnect();
  comparedTreeObserver = null;
  markTreemapTiles();
  if (comparedTreemapObserver) comparedTreemapObserver.disconnect();
  comparedTreemapObserver = null;
  markTreeForComparison();
  relistCurrentFolder();
}

function stampText(stamp, fallback) {
  return stamp !== null ? timestampToDate(stamp) : fallback || pageTexts.compare.unknownTime;
}

function comparisonSummaryText(c) {
  const t = c.result.totals;
  const otherSide = pageTexts.compare.otherPage(c.other.title || c.fileName, c.fileName,
      stampText(c.other.generatedAt, c.other.generatedText));
  const ownSide = pageTexts.compare.thisPage(stampText(c.ownStamp, ''));
  const [before, after] = c.result.ownIsAfter ? [otherSide, ownSide] : [ownSide, otherSide];
  const line = pageTexts.compare.summary(t.added, t.removed, t.changed, signedSize(t.sizeChange), before, after);
  return line + rootsNote(c);
}

// Said plainly when the two roots are not one folder: moved (most of the
// tree matches) or another folder altogether.
function rootsNote(c) {
  const roots = c.roots;
  if (!roots.differ) return '';
  const own = toDisplayPath(getDirNameAndPath(0));
  const other = toDisplayPath(decodeHtmlText(c.other.folderPaths[0]));
  const [before, after] = c.result.ownIsAfter ? [other, own] : [own, other];
  return ' ' + (roots.unlike ? pageTexts.compare.otherRoot(before, after, roots.common, roots.items)
    : pageTexts.compare.movedRoot(before, after));
}

function childrenLists(parents) {
  const children = new Array(parents.length);
  for (let id = 0; id < parents.length; id++) children[id] = [];
  for (let id = 1; id < parents.length; id++) if (parents[id] >= 0) children[parents[id]].push(id);
  return children;
}

// Item sizes as the views take them: numbers, or exact text beyond 2^53.
function itemSize(count) {
  return typeof count === 'bigint' ? String(count) : count;
}

function relistCurrentFolder() {
  if (pageState.currentDirId < 0) return;
  pageState.selectedFolderId = '-1';
  showFolder(String(pageState.currentDirId));
}

// ---- Tree marks ----

function treeMarkFor(id) {
  const counts = comparison.result.subtreeCounts;
  const onlyHere = id > 0 && comparison.result.otherMatch[id] < 0;
  const folderChange = onlyHere ? directionOf(comparison.result, true) : '';
  const delta = ownFolderChange(comparison.result, comparison.ownTreeSizes, comparison.otherTreeSizes, id);
  const inside = pageTexts.compare.treeMark(folderChange, counts.added[id], counts.removed[id], counts.changed[id]);
  const size = isNoChange(delta) ? ''
    : pageTexts.compare.treeSize(sizeOrNone(delta.before), sizeOrNone(delta.after), deltaText(delta));
  return {
    changed: counts.added[id] + counts.removed[id] + counts.changed[id] > 0,
    own: folderChange ? 'compare-' + folderChange : '',
    text: [inside, size].filter(Boolean).join('\n'),
    delta: isNoChange(delta) ? '' : signedSize(delta.change),
  };
}

// The tree draws its entries as they come into view and redraws them as they
// open and close, so every drawn entry is marked whenever the tree changes.
function markTreeForComparison() {
  if (!folderTree) return;
  const pending = folderTree.getRoot().children.slice();
  while (pending.length > 0) {
    const node = pending.pop();
    if (!node.row) continue;
    const link = node.row.querySelector('a.dynatree-title');
    if (link) markTreeTitle(link, Number(node.key));
    if (node.isExpanded()) for (const child of node.children) pending.push(child);
  }
}

function markTreeTitle(link, id) {
  const mark = comparison ? treeMarkFor(id) : { changed: false, own: '', text: '', delta: '' };
  const shown = link.getAttribute('data-compare-mark') || '';
  const wanted = mark.text;
  if (shown === wanted && link.hasAttribute('data-compare-tooltip') === (wanted !== '')) return;
  if (!link.hasAttribute('data-compare-tooltip')) link.setAttribute('data-compare-tooltip', link.title);
  const plain = link.getAttribute('data-compare-tooltip');
  link.classList.toggle('compare-changed', mark.changed);
  link.classList.toggle('compare-added', mark.own === 'compare-added');
  link.classList.toggle('compare-removed', mark.own === 'compare-removed');
  link.title = wanted ? plain + '\n' + wanted : plain;
  if (mark.delta) link.setAttribute('data-compare-delta', mark.delta);
  else link.removeAttribute('data-compare-delta');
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
  if (!comparedTreemapObserver && typeof MutationObserver !== 'undefined') {
    comparedTreemapObserver = new MutationObserver(markTreemapTiles);
    comparedTreemapObserver.observe($('#list_files'), { childList: true, subtree: true });
  }
  markTreemapTiles();
}

// ---- Treemap tiles ----
// The treemap draws its picture whole; each tile of a folder or file this
// page has gets the size change in its tooltip, once per picture drawn.

function tileNote(rect) {
  const folder = Number(rect.getAttribute('data-folder'));
  if (rect.classList.contains('treemap_folder')) {
    const delta = ownFolderChange(comparison.result, comparison.ownTreeSizes, comparison.otherTreeSizes, folder);
    return isNoChange(delta) ? '' : pageTexts.compare.treeSize(sizeOrNone(delta.before), sizeOrNone(delta.after), deltaText(delta));
  }
  const item = ownFileItem(comparison.own.fileStart[folder] + Number(rect.getAttribute('data-entry')) - 1, folder, '');
  return item.change ? changeCellText(item) : '';
}

function markTreemapTiles() {
  const picture = $('#treemap .treemap_area svg');
  if (!picture || picture.hasAttribute('data-compare-marked') === !!comparison) return;
  picture.toggleAttribute('data-compare-marked', !!comparison);
  for (const rect of picture.querySelectorAll('rect.treemap_folder, rect.treemap_file')) {
    const title = rect.querySelector('title');
    if (!title) continue;
    if (!rect.hasAttribute('data-compare-plain')) rect.setAttribute('data-compare-plain', title.textContent);
    const note = comparison ? tileNote(rect) : '';
    const plain = rect.getAttribute('data-compare-plain');
    title.textContent = note ? plain + '\n' + note : plain;
  }
}

// ---- Listing ----
// Both listings of a comparison are tables of items, built the way the list
// pane's own views are: the items, each row's markup from its item, and per
// column the text and sort value of an item. Items carry what every view's do
// (name, path, type, size, date, which the export reads) and the comparison's
// own: change, delta (sizes before and after), other (only in the other
// snapshot), nameCell() and folderCell (the markup inside those cells; the
// name's is made only for the rows drawn).

function comparedRow(item, withFolder) {
  const kind = item.change || (isNoChange(item.delta) ? '' : Number(item.delta.change) > 0 ? 'grew' : 'shrank');
  const marks = kind ? ' class="compare-' + kind + (item.other ? ' compare-other' : '') + '"' : '';
  const tooltip = changeTooltip(item);
  const title = tooltip ? ' title="' + escapeHtml(tooltip) + '"' : '';
  return '<tr' + marks + title + '><td>' + item.nameCell() + '</td>' +
      (withFolder ? '<td>' + item.folderCell + '</td>' : '') + sizeAndDateCells(item.size, item.date) +
      '<td class="compare_change">' + escapeHtml(changeCellText(item)) + '</td>' +
      (comparison.history ? '<td class="compare_history">' + historySparkline(item) + '</td>' : '') + '</tr>\n';
}

// ---- History ----

const historyTexts = {
  size: function (bytes) { return bytesToSize(bytes); },
  time: function (seconds) { return timestampToDate(seconds); },
  point: function (time, size) { return pageTexts.compare.historyPoint(time, size); },
};

function historySparkline(item) {
  return item.folderId === undefined ? '' : sparklineMarkup(historyOf(comparison.history.points, item.folderId), historyTexts);
}

// The chart of the folder shown, in the comparison's bar (-1: none).
function showHistoryChart(id) {
  const holder = $('#compare_history_holder');
  const history = comparison && comparison.history && id >= 0 ? historyOf(comparison.history.points, id) : [];
  holder.hidden = history.length === 0;
  const wanted = history.length === 0 ? '' : String(id);
  if (holder.getAttribute('data-folder') === wanted) return;
  holder.setAttribute('data-folder', wanted);
  holder.innerHTML = history.length === 0 ? ''
    : '<span class="compare_history_caption">' + escapeHtml(pageTexts.compare.historyCaption(decodeHtmlText(getDirName(id)),
      history.length)) + '</span>' + historyChartMarkup(history, 420, 90, historyTexts);
  relayoutAfterResize();
}

// Every folder of this page below the root by its growth over all the
// snapshots read, largest first; the Change column holds that growth.
function grewMostItems() {
  const points = comparison.history.points;
  const first = points[0].sizes;
  const last = points[points.length - 1].sizes;
  const items = [];
  for (const id of grewMostOrder(points, first.length)) {
    if (id === 0) continue;
    const parent = comparison.own.parents[id];
    const item = ownFolderItem(id, toDisplayPath(getDirNameAndPath(parent)), '');
    const growth = { before: Number.isNaN(first[id]) ? null : first[id], after: Number.isNaN(last[id]) ? null : last[id],
      change: historyGrowth(points, id) };
    item.delta = growth;
    item.sizeBefore = growth.before;
    item.sizeAfter = growth.after;
    item.sizeChange = growth.change;
    const location = searchDisplayLocation(getDirNameAndPath(parent), sourceRoot, sourceParent, toDisplayPath) ||
        escapeHtml(pageTexts.listing.rootLocation);
    item.location = location;
    item.folderCell = '<span class="file_folder">' + folderLinkMarkup(parent, ' ' + location) + '</span>';
    items.push(item);
  }
  return items;
}

function comparedColumns(items, withFolder) {
  const columns = [{ heading: pageTexts.headings.name, text: function (i) {
    return (items[i].type === 'dir' ? ' ' : '') + decodeHtmlText(items[i].name);
  } }];
  if (withFolder) columns.push({ heading: pageTexts.headings.folder, text: function (i) { return decodeHtmlText(items[i].location); } });
  columns.push.apply(columns, sizeAndDateColumns(items));
  columns.push({ heading: pageTexts.headings.change, widthClass: 'col_change', sorter: 'datasort',
    sortValue: function (i) { return Number(items[i].delta.change); },
    text: function (i) { return changeCellText(items[i]); } });
  if (comparison.history) {
    // Sorted by the growth over all the snapshots.
    columns.push({ heading: pageTexts.headings.history, widthClass: 'col_history', sorter: 'datasort',
      sortValue: function (i) {
        const id = items[i].folderId;
        return id === undefined ? -Infinity : historyGrowth(comparison.history.points, id);
      },
      text: function () { return ''; } });
  }
  return columns;
}

// Puts a table of items into the list area, sortable by its headings. Just
// after a comparison is loaded it sorts by the change, the largest growth
// first, and that order is the one remembered.
function drawComparedTable(items, withFolder, before, className) {
  pageState.currentView = items;
  const columns = comparedColumns(items, withFolder);
  if (comparison.sortByChange) {
    comparison.sortByChange = false;
    rememberSort(columns, [[columns.length - (comparison.history ? 2 : 1), 1]]);
  }
  showListTable({
    className: className,
    before: before,
    bandHeight: before ? 20 : 0,
    rowCount: items.length,
    renderRow: function (i) { return comparedRow(items[i], withFolder); },
    columns: columns,
  });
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

// Every item has the same fields from the start (one shape, which the
// engines keep fast over a whole tree's changes); nameCell makes its markup
// when the row is drawn. sizeBefore, sizeAfter and sizeChange are what the
// export writes; location and folderCell are set for a list of changes.
function comparedItem(name, path, type, size, date, change, other, folderId, delta, times, nameCell) {
  return { name: name, path: path, type: type, size: size, date: date, change: change, other: other, folderId: folderId,
    delta: delta, times: times, sizeBefore: delta.before, sizeAfter: delta.after, sizeChange: delta.change,
    nameCell: nameCell, location: '', folderCell: '' };
}

// Items of folders and files; path is the holder's path in the display form.
function ownFolderItem(id, path, change) {
  const delta = ownFolderChange(comparison.result, comparison.ownTreeSizes, comparison.otherTreeSizes, id);
  return comparedItem(getDirName(id), path, 'dir', exactTreeSize(id, getDirTreeSize(id, 'apparent')), getDirModified(id),
      change, false, id, delta, null,
      function () { return '<span class="file_folder">' + folderLinkMarkup(id, ' ' + visibleNameMarkup(getDirName(id))) + '</span>'; });
}

function otherFolderItem(id, path, change) {
  const other = comparison.other;
  const name = getNameOfPath(other.folderPaths[id]);
  const size = comparison.otherTreeSizes[id];
  return comparedItem(name, path, 'dir', itemSize(size), other.folderTimes[id], change, true, undefined,
      sizeChange(null, size, comparison.result.ownIsAfter), null,
      function () { return '<span class="file_folder"> ' + visibleNameMarkup(name) + '</span>'; });
}

function ownFileItem(k, folderId, path) {
  const result = comparison.result;
  const entry = comparison.own.fileEntries[k];
  const [name, size, date] = splitRecordEntry(entry);
  const state = result.ownFiles[k];
  const change = state === changeChanged ? 'changed' : state === changeOnlyHere ? directionOf(result, true) : '';
  const ownSize = entrySize(entry);
  let delta;
  let times = null;
  if (state === changeChanged) {
    const otherEntry = comparison.other.fileEntries[result.changedPartner.get(k)];
    const otherDate = splitRecordEntry(otherEntry)[2];
    times = result.ownIsAfter ? [otherDate, date] : [date, otherDate];
    delta = sizeChange(ownSize, entrySize(otherEntry), result.ownIsAfter);
  } else {
    delta = sizeChange(ownSize, state === changeOnlyHere ? null : ownSize, result.ownIsAfter);
  }
  return comparedItem(name, path, 'file', size, date, change, false, undefined, delta, times,
      function () { return '<span class="file">' + buildFileLinkMarkup(name, getDirNameAndPath(folderId)) + '</span>'; });
}

function otherFileItem(k, path, change) {
  const entry = comparison.other.fileEntries[k];
  const [name, size, date] = splitRecordEntry(entry);
  return comparedItem(name, path, 'file', size, date, change, true, undefined,
      sizeChange(null, entrySize(entry), comparison.result.ownIsAfter), null,
      function () { return '<span class="file">' + visibleNameMarkup(name) + '</span>'; });
}

// A folder's own listing with its marks and the Change column, and the
// items only the other snapshot holds there (greyed, without links).
function comparedFolderItems(id) {
  const result = comparison.result;
  const own = comparison.own;
  const other = comparison.other;
  const path = toDisplayPath(getDirNameAndPath(id));
  const items = [];
  for (const sub of getSubdirs(id)) {
    const subId = Number(sub);
    items.push(ownFolderItem(subId, path, result.otherMatch[subId] < 0 ? directionOf(result, true) : ''));
  }
  const match = result.otherMatch[id];
  const otherChange = directionOf(result, false);
  if (match >= 0) {
    for (const sub of comparison.otherChildren[match]) {
      if (result.ownMatch[sub] < 0) items.push(otherFolderItem(sub, path, otherChange));
    }
  }
  for (let k = own.fileStart[id]; k < own.fileStart[id + 1]; k++) items.push(ownFileItem(k, id, path));
  if (match >= 0) {
    for (let k = other.fileStart[match]; k < other.fileStart[match + 1]; k++) {
      if (result.otherFiles[k] === changeOnlyHere) items.push(otherFileItem(k, path, otherChange));
    }
  }
  return items;
}

// The changes of a folder's subtree, laid out like search results: each
// item with the folder that holds it, linked when this page has it. Folders
// of both snapshots come where their size changed.
function comparedChangeItems(id) {
  const own = comparison.own;
  const other = comparison.other;
  const result = comparison.result;
  const items = [];
  // Many changes share a holder: its path and cell are made once.
  const holders = new Map();
  function holderOf(isOwn, holder) {
    const key = isOwn ? holder : -1 - holder;
    let known = holders.get(key);
    if (known) return known;
    const here = isOwn ? holder : result.ownMatch[holder];
    const fullPath = here >= 0 ? getDirNameAndPath(here) : otherPathHere(holder);
    const location = searchDisplayLocation(fullPath, sourceRoot, sourceParent, toDisplayPath) ||
        escapeHtml(pageTexts.listing.rootLocation);
    known = { path: toDisplayPath(fullPath), location: location,
      cell: '<span class="file_folder">' + (here >= 0 ? folderLinkMarkup(here, ' ' + location) : ' ' + location) + '</span>' };
    holders.set(key, known);
    return known;
  }
  for (const change of changesBelow(own, other, result, id, comparison.resized)) {
    const isOwn = change.snapshot === 'own';
    const holder = holderOf(isOwn, change.entry >= 0 ? change.folder : (isOwn ? own.parents[change.folder] : other.parents[change.folder]));
    const kind = change.change === 'resized' ? '' : change.change;
    let item;
    if (change.entry < 0) {
      item = isOwn ? ownFolderItem(change.folder, holder.path, kind) : otherFolderItem(change.folder, holder.path, kind);
    } else {
      item = isOwn ? ownFileItem(change.entry, change.folder, holder.path) : otherFileItem(change.entry, holder.path, kind);
    }
    item.location = holder.location;
    item.folderCell = holder.cell;
    items.push(item);
  }
  return items;
}

function countsOfItems(items) {
  let folders = 0;
  let files = 0;
  let folderBytes = 0;
  let fileBytes = 0;
  for (const item of items) {
    const bytes = sizeFromValue(item.size);
    if (item.type === 'dir') {
      folders++;
      folderBytes = addSizes(folderBytes, bytes);
    } else {
      files++;
      fileBytes = addSizes(fileBytes, bytes);
    }
  }
  return countsLine(folders, folderBytes, files, fileBytes);
}

// The listing's hook: while a comparison is loaded it draws the folder's
// table (before: the markup above it, className: the table's classes) and
// says so; otherwise the plain listing goes on.
function showComparedFolder(folderId, before, className) {
  if (!comparison) return false;
  const id = Number(folderId);
  showHistoryChart(id);
  if (comparison.held) {
    showHeldComparison();
    return true;
  }
  if (comparison.history && $('#compare_grew_most').checked) {
    const items = grewMostItems();
    $('#list_header').insertAdjacentHTML('beforeend',
        '<span class="compare_caption">' + escapeHtml(pageTexts.compare.grewMostCaption(stampText(comparison.history.points[0].time, ''))) + '</span>');
    drawComparedTable(items, true, '', 'tablesorter');
    $('#list_footer_info_label').textContent = countsOfItems(items);
    return true;
  }
  if ($('#compare_changes_only').checked) {
    const items = comparedChangeItems(id);
    $('#list_header').insertAdjacentHTML('beforeend',
        '<span class="compare_caption">' + escapeHtml(pageTexts.compare.changesOnly) + '</span>');
    drawComparedTable(items, true, '', 'tablesorter');
    $('#list_footer_info_label').textContent = countsOfItems(items);
  } else {
    const items = comparedFolderItems(id);
    drawComparedTable(items, false, before, className);
    // The counts are this page's, as without a comparison.
    $('#list_footer_info_label').textContent = countsOfItems(items.filter(function (item) { return !item.other; }));
  }
  return true;
}

// Two snapshots of different folders would list nearly every item as added
// or removed: the reader is asked first, in the comparison's bar, and the
// listing stays empty until then.
function showHeldComparison() {
  const t = comparison.result.totals;
  $('#compare_held_question').textContent = pageTexts.compare.heldQuestion(t.added, t.removed);
  $('#compare_list_anyway').textContent = pageTexts.compare.listAnyway;
  $('#compare_held').hidden = false;
  drawComparedTable([], true, '', 'tablesorter');
  $('#list_footer_info_label').textContent = '';
}

function listHeldComparison() {
  $('#compare_held').hidden = true;
  if (!comparison) return;
  comparison.held = false;
  relistCurrentFolder();
}
