// The words and figures of a size change, for the comparison's cells,
// tooltips and tree entries: "+7 bytes (+233%)", old and new sizes, and the
// Change column's text of an item (its change, delta, and for a changed file
// its times before and after).

import { changePercent } from './compare_deltas.js';
import { sizeMagnitude } from './exact_sizes.js';
import { bytesToSize, timestampToDate } from './format.js';
import { pageTexts } from './page_texts.js';

export function signedSize(bytes) {
  return (Number(bytes) === 0 ? '±' : bytes > 0 ? '+' : '−') + bytesToSize(sizeMagnitude(bytes));
}

function signedPercent(percent) {
  if (percent === null) return '';
  const magnitude = Math.abs(percent);
  const digits = magnitude < 10 ? magnitude.toFixed(1) : String(Math.round(magnitude));
  return (percent > 0 ? '+' : percent < 0 ? '−' : '±') + digits + '%';
}

// "+7 bytes (+233%)": the change and its share of the size before.
export function deltaText(delta) {
  return pageTexts.compare.sizeChange(signedSize(delta.change), signedPercent(changePercent(delta)));
}

export function sizeOrNone(size) {
  return size === null ? pageTexts.compare.absent : bytesToSize(size);
}

export function isNoChange(delta) {
  return Number(delta.change) === 0;
}

// The Change column: the kind of change where there is one, old and new size
// of a changed file (and its times where they differ), and for every item the
// size change with its share, which the column sorts by.
export function changeCellText(item) {
  const delta = item.delta;
  if (item.change === 'changed') {
    return pageTexts.compare.changedCell(bytesToSize(delta.before), bytesToSize(delta.after), deltaText(delta),
        timestampToDate(item.times[0]), timestampToDate(item.times[1]));
  }
  if (item.change === 'added' || item.change === 'removed') {
    // Its share would only say all or nothing.
    return pageTexts.compare.kindCell(pageTexts.compare.changes[item.change], signedSize(delta.change));
  }
  return isNoChange(delta) ? '' : deltaText(delta);
}

// What a row's tooltip says of a folder's size or a changed file.
export function changeTooltip(item) {
  const delta = item.delta;
  if (item.change === 'changed') {
    return pageTexts.compare.changedFile(bytesToSize(delta.before), timestampToDate(item.times[0]),
        bytesToSize(delta.after), timestampToDate(item.times[1]), deltaText(delta));
  }
  if (item.type !== 'dir' || isNoChange(delta)) return '';
  return pageTexts.compare.folderSizes(sizeOrNone(delta.before), sizeOrNone(delta.after), deltaText(delta));
}
