// What the page shows of the size facts (file_sizes.js): the size-mode
// switch (id size_mode) above the breadcrumb, the header's totals in both
// modes and its notes of shared files and of folders reached twice, the
// marks of shared, sparse and same-folder items, and the mode kept in the
// location hash and, for every page, in the browser's storage. Nothing of it
// shows on a page without the facts.
//
// Interface: setUpSizes(), called by the start-up code before the first
// listing; fileMarksMarkup(folderId, position, lengthText) and
// sameFolderMarkup(folderId) for name cells; folderTreeTooltip(id);
// sizeModeHashPart(), emptyHash(), splitSizeModeHash(hash) for the hash;
// sizeHeadingTooltip(); countedFileBytes(items); exportItemSize(item, mode).

const sizeModeStorageKey = 'lumenfold.sizeMode';
const sizeModeHashPrefix = 'ondisk:';

function storedSizeMode() {
  try {
    const value = window.localStorage.getItem(sizeModeStorageKey);
    return value === 'disk' || value === 'apparent' ? value : '';
  } catch (e) {
    return '';
  }
}

// The default is not kept: the page starts in it anyway.
function storeSizeMode(mode) {
  try {
    if (mode === 'disk') window.localStorage.setItem(sizeModeStorageKey, mode);
    else window.localStorage.removeItem(sizeModeStorageKey);
  } catch (e) {
    // Not kept: the switch still works for this visit.
  }
}

// A hash (without "#") as { mode ('disk', 'apparent', or '' for an empty
// hash), rest (the folder path part) }: the size on disk is a prefix, so a
// hash of the apparent size reads as it always has.
function splitSizeModeHash(hash) {
  const text = String(hash);
  if (text.indexOf(sizeModeHashPrefix) === 0) return { mode: 'disk', rest: text.substring(sizeModeHashPrefix.length) };
  return { mode: text === '' ? '' : 'apparent', rest: text };
}

function sizeModeHashPart() {
  return shownSizeMode() === 'disk' ? sizeModeHashPrefix : '';
}

// The hash of a view that names no folder.
function emptyHash() {
  return sizeModeHashPart() === '' ? '' : '#' + sizeModeHashPrefix;
}

function sizeHeadingTooltip() {
  return pageTexts.sizes.heading[shownSizeMode()];
}

function exactBytes(bytes) {
  return pageTexts.sizes.exactBytes(bytes);
}

function fileMarksMarkup(folderId, position, lengthText) {
  if (!hasSizeFacts()) return '';
  let marks = '';
  const group = sharedGroupOf(folderId, position);
  if (group >= 0) {
    const info = sharedGroupInfo(group);
    const text = escapeHtml(pageTexts.sizes.sharedMark(info.names, info.linkCount));
    marks += '<span class="size_mark shared_mark" role="img" title="' + text + '" aria-label="' + text + '"></span>';
  }
  const onDisk = fileSizeIn(folderId, position, lengthText, 'disk');
  if (sparseFile(lengthText, onDisk)) {
    const text = escapeHtml(pageTexts.sizes.sparseMark(bytesToSize(Number(lengthText)), bytesToSize(onDisk)));
    marks += '<span class="size_mark sparse_mark" role="img" title="' + text + '" aria-label="' + text + '"></span>';
  }
  return marks;
}

function sameFolderPathText(id) {
  return decodeHtmlText(toDisplayPath(getDirNameAndPath(id)));
}

function sameFolderMarkup(folderId) {
  const target = sameFolderTarget(folderId);
  if (target < 0) return '';
  const link = folderLinkMarkup(String(target), escapeHtml(sameFolderPathText(target)));
  return ' <span class="same_folder_note">' + pageTexts.sizes.sameFolderAs(link) + '</span>';
}

function folderTreeTooltip(id) {
  const size = bytesToSize(getDirTreeSize(id));
  const target = sameFolderTarget(id);
  return target < 0 ? size : size + '\n' + pageTexts.sizes.sameFolderTooltip(sameFolderPathText(target));
}

// The bytes of view items that are files, a file of several names once.
function countedFileBytes(items) {
  const once = createOncePerFile();
  let bytes = 0;
  for (const item of items) {
    if (item.type === 'dir') continue;
    if (item.position !== undefined && !once(item.folderId, item.position)) continue;
    bytes += Number(item.size) || 0;
  }
  return bytes;
}

// An item's size in a mode, for the export: a folder's or a file's from the
// facts, a row of totals from its own sizeIn; else the size it shows.
function exportItemSize(item, mode) {
  if (!hasSizeFacts()) return mode === 'apparent' ? item.size : '';
  if (item.sizeIn) return item.sizeIn(mode);
  if (item.folderId === undefined) return mode === 'apparent' ? item.size : '';
  if (item.type === 'dir') return getDirTreeSize(item.folderId, mode);
  if (item.position === undefined) return mode === 'apparent' ? item.size : '';
  return fileSizeIn(item.folderId, item.position, entryLengthText(item.folderId, item.position), mode);
}

const { setUpSizes } = (function () {
  // The size on disk of every folder is read from every entry: on a big
  // page the header gets it once the first listing is up.
  const deferredTotalFiles = 100000;

  function showTotals() {
    const total = $('#tot_size');
    if (!total) return;
    const apparent = getDirTreeSize(0, 'apparent');
    total.textContent = bytesToSize(apparent);
    const withDisk = function () {
      const disk = getDirTreeSize(0, 'disk');
      total.textContent = pageTexts.sizes.totals(bytesToSize(apparent), bytesToSize(disk));
      total.title = pageTexts.sizes.totalsTooltip(exactBytes(apparent), exactBytes(disk));
    };
    if (numberOfFiles > deferredTotalFiles && shownSizeMode() === 'apparent') {
      afterNextPaint(function () { measurePageStep('lumenfold:size-on-disk-total', withDisk); });
    } else {
      withDisk();
    }
  }

  function showNotes() {
    const saved = sharedSavings('apparent');
    if (saved > 0 || sharedSavings('disk') > 0) {
      const counts = sharedFileCounts();
      addHeaderNote('shared_files', pageTexts.sizes.sharedNote(bytesToSize(saved)), pageTexts.sizes.sharedNoteTooltip(counts.files,
          counts.names, bytesToSize(saved), bytesToSize(sharedSavings('disk'))), []);
    }
    const same = sameFolderIds();
    if (same.length > 0) {
      const lines = [pageTexts.sizes.sameFolderNoteTooltip];
      for (const id of same) lines.push('  ' + sameFolderPathText(id) + ' = ' + sameFolderPathText(sameFolderTarget(id)));
      addHeaderNote('same_folders', pageTexts.sizes.sameFolderNote(same.length), lines.join('\n'), same);
    }
  }

  function addModeSwitch() {
    const views = $('#list_views');
    if (!views) return;
    const label = document.createElement('label');
    label.className = 'size_mode';
    label.title = pageTexts.sizes.modeTooltip;
    label.textContent = pageTexts.sizes.modeLabel + ' ';
    const select = document.createElement('select');
    select.id = 'size_mode';
    for (const mode of sizeModes) {
      const option = document.createElement('option');
      option.value = mode;
      option.textContent = pageTexts.sizes.modes[mode];
      select.appendChild(option);
    }
    select.value = shownSizeMode();
    label.appendChild(select);
    views.appendChild(label);
    const container = $('#list_container');
    if (container) container.classList.add('has_size_mode');
    on(select, 'change', function () { changeSizeMode(select.value); });
  }

  // The export's column of sizes on disk, beside its column of sizes.
  function addExportColumn() {
    const sizeLabel = $('label[for="export_checkbox_col_size"]');
    if (!sizeLabel) return;
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'export_checkbox_col_disk';
    const label = document.createElement('label');
    label.htmlFor = box.id;
    label.textContent = pageTexts.sizes.exportOnDisk;
    sizeLabel.after(box, label);
  }

  // Tree entries keep the tooltip they were made with; a new mode gives
  // every entry made so far its new size.
  function refreshTreeTooltips() {
    if (!folderTree) return;
    const pending = folderTree.getRoot().children.slice();
    while (pending.length > 0) {
      const node = pending.pop();
      node.tooltip = folderTreeTooltip(node.key);
      const link = node.row ? node.row.querySelector('a.dynatree-title') : null;
      if (link) link.title = node.tooltip;
      for (const child of node.children) pending.push(child);
    }
  }

  function changeSizeMode(mode) {
    setShownSizeMode(mode);
    storeSizeMode(shownSizeMode());
    const select = $('#size_mode');
    if (select) select.value = shownSizeMode();
    refreshTreeTooltips();
    if (pageState.selectedFolderId !== '-1') {
      const id = pageState.selectedFolderId;
      pageState.selectedFolderId = '-1';
      showFolder(id);
    } else if (pageState.redrawView) {
      pageState.redrawView();
    } else {
      location.hash = '#' + sizeModeHashPart() + splitSizeModeHash(location.hash.replace(/^#/, '')).rest;
    }
  }

  // Tree entries of folders not entered again link to their real place,
  // beside their title; the tree draws its rows anew as it moves.
  function linkSameFolders() {
    const pending = folderTree ? folderTree.getRoot().children.slice() : [];
    while (pending.length > 0) {
      const node = pending.pop();
      const title = node.row ? node.row.querySelector('a.dynatree-title') : null;
      if (title && sameFolderTarget(node.key) >= 0 && !(title.nextElementSibling &&
          title.nextElementSibling.classList.contains('same_folder_note'))) {
        title.insertAdjacentHTML('afterend', sameFolderMarkup(node.key));
      }
      if (node.isExpanded()) for (const child of node.children) pending.push(child);
    }
  }

  function setUpSizes() {
    sizeFacts = measurePageStep('lumenfold:size-facts', readSizeFacts);
    if (!sizeFacts) return;
    setShownSizeMode(splitSizeModeHash(originalHash).mode || storedSizeMode() || 'apparent');
    addModeSwitch();
    addExportColumn();
    measurePageStep('lumenfold:size-totals', function () {
      showTotals();
      showNotes();
    });
    if (sameFolderIds().length > 0 && typeof MutationObserver !== 'undefined') {
      const tree = $('#treeview');
      const observer = new MutationObserver(linkSameFolders);
      if (tree) observer.observe(tree, { childList: true, subtree: true });
      // The link goes to the real folder; the tree must not take the click
      // for its own entry first.
      if (tree) {
        tree.addEventListener('click', function (event) {
          const link = event.target instanceof Element ? event.target.closest('.same_folder_note a.folder_link') : null;
          if (!link) return;
          event.preventDefault();
          event.stopPropagation();
          expandToFolder(link.id);
        }, true);
      }
    }
  }

  return { setUpSizes };
})();
