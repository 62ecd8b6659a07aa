// The size bars of the listing, of search results and of the space views.
//
// Interface: sizeBar(size, largest, whole, shareText) -> { width, title } for a
// Size cell, shareText one of pageTexts.listing's share texts (percent -> tooltip).

import { sizeShare } from './space_summary.js';

// The bar of a Size cell: its width is the item's share of the largest item
// in view, its tooltip the share of the whole (a folder, a search's scope).
export function sizeBar(size, largest, whole, shareText) {
  const width = sizeShare(size, largest);
  const share = sizeShare(size, whole);
  const percent = share === 0 ? '0%' : share < 0.001 ? '<0.1%' : (100 * share).toFixed(1) + '%';
  return { width: width, title: shareText(percent) };
}
