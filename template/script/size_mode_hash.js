// The size mode kept outside the page: in the location hash, as a prefix
// before the folder's path (so that a hash of the apparent size reads as it
// always has), and in the browser's storage, one choice for every page.
//
// Interface: storedSizeMode(), storeSizeMode(mode), splitSizeModeHash(hash),
// withSizeMode(hash).

import { readStored, writeStored } from './browser_storage.js';
import { shownSizeMode } from './file_sizes.js';

const sizeModeStorageKey = 'lumenfold.sizeMode';
const sizeModeHashPrefix = 'ondisk:';

export function storedSizeMode() {
  const value = readStored(sizeModeStorageKey);
  return value === 'disk' || value === 'apparent' ? value : '';
}

// The default is not kept: the page starts in it anyway.
export function storeSizeMode(mode) {
  writeStored(sizeModeStorageKey, mode === 'disk' ? mode : null);
}

// A hash (without "#") as { mode ('disk', 'apparent', or '' for an empty
// hash), rest (the folder path part) }: the size on disk is a prefix, so a
// hash of the apparent size reads as it always has.
export function splitSizeModeHash(hash) {
  const text = String(hash);
  if (text.indexOf(sizeModeHashPrefix) === 0) return { mode: 'disk', rest: text.substring(sizeModeHashPrefix.length) };
  return { mode: text === '' ? '' : 'apparent', rest: text };
}

// A view's hash (with its "#", or '' for none) with the shown mode's prefix.
export function withSizeMode(hash) {
  if (shownSizeMode() !== 'disk') return hash;
  return '#' + sizeModeHashPrefix + String(hash).replace(/^#/, '');
}
