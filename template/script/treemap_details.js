// The treemap's details line and what it tells: the shape pointed at or in
// focus, else the file chosen (selected by a click), else the folder drawn;
// the ring of the chosen file, the shapes of a kind lit up from the legend,
// and the paths and shares the picture shows.
//
// Interface: noteFolderDrawn(folderId), after each drawing; treemapFolderDrawn();
// chooseTreemapFile(folderId, entry); showTreemapDetails(shape or null);
// markChosenShape(holder); lightUpType(type or null);
// treemapDisplayPath(folderId, name), treemapShare(size, total).

import { $, $all } from './dom.js';
import { bytesToSize, timestampToDate } from './format.js';
import { displaySeparator, folderRecord, getDirModified, getDirNameAndPath, getDirTreeSize, toDisplayPath } from './model.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';

let drawnFolder = -1;
let chosen = null;  // { folder, entry } of the file chosen in the folder drawn

// A new folder drawn forgets the file chosen in the last.
export function noteFolderDrawn(folderId) {
  if (folderId === drawnFolder) return;
  drawnFolder = folderId;
  chosen = null;
}

export function treemapFolderDrawn() {
  return drawnFolder;
}

export function chooseTreemapFile(folderId, entry) {
  chosen = { folder: folderId, entry: entry };
  markChosenShape($('#treemap'));
  showTreemapDetails(null);
}

// A folder's or file's path the way the listing and the export show it.
export function treemapDisplayPath(folderId, name) {
  const folder = decodeHtmlText(toDisplayPath(getDirNameAndPath(folderId)));
  if (name === undefined) return folder;
  return folder + (folder.endsWith(displaySeparator) ? '' : displaySeparator) + decodeHtmlText(name);
}

export function treemapShare(size, total) {
  return total > 0 ? (100 * size / total).toFixed(1) + '%' : '0%';
}

function shapeSize(shape) {
  return Number(shape.getAttribute('data-size')) || 0;
}

// The line's text for a shape (or for the folder drawn, shape null).
function treemapDetailsText(shape) {
  const folderId = drawnFolder;
  const total = getDirTreeSize(folderId);
  const details = pageTexts.treemap.details;
  if (!shape) return details(treemapDisplayPath(folderId), bytesToSize(total), treemapShare(total, total), timestampToDate(getDirModified(folderId)));
  const kind = shape.getAttribute('data-kind');
  const size = bytesToSize(shapeSize(shape));
  const share = treemapShare(shapeSize(shape), total);
  if (kind === 'small') return details(pageTexts.treemap.smallItems(Number(shape.getAttribute('data-count'))), size, share, '');
  const holder = Number(shape.getAttribute('data-folder'));
  const modified = kind === 'folder' ? getDirModified(holder)
    : splitRecordEntry(String(folderRecord(holder)[Number(shape.getAttribute('data-entry'))]))[2];
  return details(shape.getAttribute('data-path'), size, share, timestampToDate(modified));
}

// The shape pointed at or in focus; null: the file chosen, else the folder.
export function showTreemapDetails(shape) {
  const line = $('#treemap .treemap_details');
  if (!line) return;
  const text = treemapDetailsText(shape || chosenShape());
  line.textContent = text;
  line.title = text;
}

function chosenShape() {
  if (!chosen) return null;
  return $('#treemap rect[data-kind="file"][data-folder="' + chosen.folder + '"][data-entry="' + chosen.entry + '"]');
}

export function markChosenShape(holder) {
  for (const shape of $all('rect.treemap_chosen', holder)) shape.classList.remove('treemap_chosen');
  const shape = chosenShape();
  if (shape) shape.classList.add('treemap_chosen');
}

// Pointing at a legend entry lights up the shapes of its kind.
export function lightUpType(type) {
  const svg = $('#treemap .treemap_area svg');
  if (!svg) return;
  svg.classList.toggle('treemap_dimmed', type !== null);
  for (const shape of $all('rect[data-kind]', svg)) shape.classList.toggle('treemap_lit', shape.getAttribute('data-type') === type);
}
