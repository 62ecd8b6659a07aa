// The Share and Files columns beside Size: an item's share of a whole (a
// folder, a search's scope) as a percent with a solid bar, and the files
// of a folder's whole subtree.
//
// Interface: shareText(size, whole), shareCell(size, whole, tooltip),
// shareColumn(sizeOf, whole), fileCountCell(count), fileCountColumn(countOf).
// tooltip: one of pageTexts.listing's share texts (percent -> text).

import { escapeHtml } from './dom.js';
import { pageTexts } from './page_texts.js';
import { sizeShare } from './space_summary.js';

export function shareText(size, whole) {
  const share = sizeShare(size, whole);
  return share === 0 ? '0%' : share < 0.001 ? '<0.1%' : (100 * share).toFixed(1) + '%';
}

// The bar is as long as the share itself, so bars compare across folders;
// the style sheet draws it from --share (no elements of its own, which
// long lists scrolled fast would feel).
export function shareCell(size, whole, tooltip) {
  const percent = shareText(size, whole);
  return '<td class="share" style="--share:' + (100 * sizeShare(size, whole)).toFixed(1) + '%" title="' +
      escapeHtml(tooltip(percent)) + '">' + percent + '</td>';
}

// sizeOf(i): the size of row i; a share sorts as its size does.
export function shareColumn(sizeOf, whole) {
  return { heading: pageTexts.headings.share, widthClass: 'col_share', sorter: 'datasort', sortValue: sizeOf,
    text: function (i) { return shareText(sizeOf(i), whole); } };
}

// count: a number, or null for a row that is no folder (an empty cell).
export function fileCountCell(count) {
  return count === null ? '<td class="count"></td>' : '<td class="count">' + pageTexts.listing.fileCount(count) + '</td>';
}

// countOf(i): the count of row i, or null; rows without one sort last.
export function fileCountColumn(countOf) {
  return { heading: pageTexts.headings.files, widthClass: 'col_count', sorter: 'datasort',
    sortValue: function (i) { const count = countOf(i); return count === null ? NaN : count; },
    text: function (i) { const count = countOf(i); return count === null ? '' : pageTexts.listing.fileCount(count); } };
}
