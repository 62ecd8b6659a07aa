// The browser's history of the page's views: every folder shown and every
// search run writes the location hash, which makes it an entry of the
// history; Back and Forward bring the view of an entry back, and a link
// to a search opens that search.
//
// Hashes (without "#"):
//   PATH                  a folder's listing (percent signs encoded)
//   search:TEXT           a search, the box's text percent-encoded
//   search:TEXT@PATH      a search that depends on the folder it ran in
//                         (">" modes, filters), with that folder
// each after "ondisk:" while the page shows sizes on disk (size_mode_hash.js).
//
// Interface: writeHash(hash), searchHash(boxText, folderPath),
// readSearchHash(hash), setUpViewHistory(showFolderOfHash, runSearchText),
// withoutHistoryEntries(show).

import { originalHash } from './config.js';
import { splitSizeModeHash, withSizeMode } from './size_mode_hash.js';

const searchPrefix = 'search:';

// The hash of a search (with its "#"); folderPath is null when the search
// does not depend on the folder shown.
export function searchHash(boxText, folderPath) {
  return '#' + searchPrefix + encodeURIComponent(boxText) +
      (folderPath === null ? '' : '@' + folderPath.replace(/%/g, '%25'));
}

// { text, folderPath (or null) } of a search hash (without "#"), or null.
export function readSearchHash(hash) {
  const text = splitSizeModeHash(hash).rest;
  if (text.indexOf(searchPrefix) !== 0) return null;
  const rest = text.substring(searchPrefix.length);
  const at = rest.indexOf('@');
  const encoded = at < 0 ? rest : rest.substring(0, at);
  let boxText;
  try {
    boxText = decodeURIComponent(encoded);
  } catch (e) {
    boxText = encoded;
  }
  let folderPath = null;
  if (at >= 0) {
    try {
      folderPath = decodeURIComponent(rest.substring(at + 1));
    } catch (e) {
      folderPath = rest.substring(at + 1);
    }
  }
  return { text: boxText, folderPath: folderPath };
}

// The hash as the page wrote it last: a change to anything else came from
// the browser (Back, Forward, a hash typed or linked).
let writtenHash = null;

function noteHashWritten() {
  writtenHash = location.hash;
}

// While the page starts and while an entry's view is brought back, the
// page's own writes replace the entry instead of adding new ones, so that
// Forward still leads on and the first view is one entry.
let replaying = true;

// Shows a view's hash in the address: a new entry of the history when it differs.
export function writeHash(viewHash) {
  const hash = withSizeMode(viewHash);
  if (location.hash !== hash && !(hash === '' && location.hash === '')) {
    if (replaying) history.replaceState(history.state, '', hash === '' ? location.pathname + location.search : hash);
    else location.hash = hash;
  }
  noteHashWritten();
}

// The same view drawn again (in the other size mode): its entry's hash is
// replaced, not added to.
export function withoutHistoryEntries(show) {
  replay(show);
}

function replay(show) {
  replaying = true;
  try {
    show();
  } finally {
    replaying = false;
  }
}

function currentHash() {
  return location.hash.replace(/^#/, '');
}

// showFolderOfHash(hash): shows the folder a hash names (true when it named
// one); runSearchText(text, folderPath): shows the search's results.
export function setUpViewHistory(showFolderOfHash, runSearchText) {
  function showHash(hash) {
    const search = readSearchHash(hash);
    if (search) runSearchText(search.text, search.folderPath);
    else showFolderOfHash(hash);
  }
  window.addEventListener('hashchange', function () {
    if (location.hash === writtenHash) return;
    writtenHash = location.hash;
    replay(function () { showHash(currentHash()); });
  });
  // The folder of the address is shown already; a search is run now.
  if (readSearchHash(originalHash)) showHash(originalHash);
  replaying = false;
  noteHashWritten();
}
