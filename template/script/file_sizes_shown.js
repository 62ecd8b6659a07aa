// What the views show of the size facts (file_sizes.js): the marks of
// names of a shared file, of sparse files and of folders not entered again,
// the tree's tooltips, the Size heading's tooltip, the file bytes of a view
// and the sizes the export writes. Nothing of it shows on a page without the
// facts.
//
// Interface: fileMarksMarkup(folderId, position, lengthText),
// sameFolderMarkup(folderId, linkMarkup), sameFolderPathText(id),
// folderTreeSizeText(id), folderTreeTooltip(id, sizeText), sizeHeadingTooltip(), exactBytes(bytes),
// countedFileBytes(items), exportItemSize(item, mode).

import { escapeHtml } from './dom.js';
import { exactTreeSize } from './exact_tree_sizes.js';
import { entryLengthText, fileSizeIn, hasSizeFacts, createOncePerFile, sameFolderTarget, sharedGroupInfo, sharedGroupOf, shownSizeMode, sparseFile } from './file_sizes.js';
import { bytesToSize } from './format.js';
import { getDirNameAndPath, getDirTreeSize, toDisplayPath } from './model.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText } from './text.js';

export function sizeHeadingTooltip() {
  return pageTexts.sizes.heading[shownSizeMode()];
}

export function exactBytes(bytes) {
  return pageTexts.sizes.exactBytes(bytes);
}

export function fileMarksMarkup(folderId, position, lengthText) {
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

export function sameFolderPathText(id) {
  return decodeHtmlText(toDisplayPath(getDirNameAndPath(id)));
}

// linkMarkup(id, text): the folder link of the listing (folderLinkMarkup).
export function sameFolderMarkup(folderId, linkMarkup) {
  const target = sameFolderTarget(folderId);
  if (target < 0) return '';
  const link = linkMarkup(String(target), escapeHtml(sameFolderPathText(target)));
  return ' <span class="same_folder_note">' + pageTexts.sizes.sameFolderAs(link) + '</span>';
}

// The size at the right of a folder's tree entry.
export function folderTreeSizeText(id) {
  return bytesToSize(getDirTreeSize(id));
}

// sizeText: folderTreeSizeText(id) where the caller has it already (a big
// tree makes many entries at once, and the size's text is the dear part).
export function folderTreeTooltip(id, sizeText) {
  const size = sizeText === undefined ? folderTreeSizeText(id) : sizeText;
  const target = sameFolderTarget(id);
  return target < 0 ? size : size + '\n' + pageTexts.sizes.sameFolderTooltip(sameFolderPathText(target));
}

// The bytes of view items that are files, a file of several names once.
export function countedFileBytes(items) {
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
export function exportItemSize(item, mode) {
  if (!hasSizeFacts()) return mode === 'apparent' ? item.size : '';
  if (item.sizeIn) return item.sizeIn(mode);
  if (item.folderId === undefined) return mode === 'apparent' ? item.size : '';
  if (item.type === 'dir') return exactTreeSize(item.folderId, getDirTreeSize(item.folderId, mode));
  if (item.position === undefined) return mode === 'apparent' ? item.size : '';
  return fileSizeIn(item.folderId, item.position, entryLengthText(item.folderId, item.position), mode);
}
