// The page's controls and notes of the size facts (file_sizes.js): the
// size-mode switch (id size_mode) above the breadcrumb, the header's totals
// in both modes and its notes of shared files and of folders reached twice,
// the export's column of sizes on disk, and the links of folders not
// entered again in the tree. Nothing of it shows on a page without the facts.
//
// Defines setUpSizes(), called by the start-up code before the first listing.

import { numberOfFiles, originalHash, pageState } from './config.js';
import { $, afterNextPaint, measurePageStep, on } from './dom.js';
import { loadSizeFacts, sameFolderIds, sameFolderTarget, setShownSizeMode, sharedFileCounts, sharedSavings, shownSizeMode, sizeModes } from './file_sizes.js';
import { exactBytes, folderTreeSizeText, folderTreeTooltip, sameFolderMarkup, sameFolderPathText } from './file_sizes_shown.js';
import { bytesToSize } from './format.js';
import { folderLinkMarkup, showFolder } from './listing.js';
import { getDirTreeSize } from './model.js';
import { expandToFolder, folderTree } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { addHeaderNote } from './read_failures.js';
import { splitSizeModeHash, storedSizeMode, storeSizeMode } from './size_mode_hash.js';
import { withoutHistoryEntries, writeHash } from './view_history.js';

export const { setUpSizes } = (function () {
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

  // Tree entries keep the tooltip and size they were made with; a new mode
  // gives every entry made so far its new size.
  function refreshTreeTooltips() {
    if (!folderTree) return;
    const pending = folderTree.getRoot().children.slice();
    while (pending.length > 0) {
      const node = pending.pop();
      node.aside = folderTreeSizeText(node.key);
      node.tooltip = folderTreeTooltip(node.key, node.aside);
      const link = node.row ? node.row.querySelector('a.dynatree-title') : null;
      if (link) link.title = node.tooltip;
      const aside = node.row ? node.row.querySelector('.dynatree-aside') : null;
      if (aside) aside.setAttribute('data-text', node.aside);
      for (const child of node.children) pending.push(child);
    }
  }

  function changeSizeMode(mode) {
    setShownSizeMode(mode);
    storeSizeMode(shownSizeMode());
    const select = $('#size_mode');
    if (select) select.value = shownSizeMode();
    refreshTreeTooltips();
    withoutHistoryEntries(function () {
      if (pageState.selectedFolderId !== '-1') {
        const id = pageState.selectedFolderId;
        pageState.selectedFolderId = '-1';
        showFolder(id);
      } else if (pageState.redrawView) {
        pageState.redrawView();
      } else {
        const rest = splitSizeModeHash(location.hash.replace(/^#/, '')).rest;
        writeHash(rest === '' ? '' : '#' + rest);
      }
    });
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
        title.insertAdjacentHTML('afterend', sameFolderMarkup(node.key, folderLinkMarkup));
      }
      if (node.isExpanded()) for (const child of node.children) pending.push(child);
    }
  }

  function setUpSizes() {
    if (!measurePageStep('lumenfold:size-facts', loadSizeFacts)) return;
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
          expandToFolder(link.getAttribute('data-folder'));
        }, true);
      }
    }
  }

  return { setUpSizes };
})();
