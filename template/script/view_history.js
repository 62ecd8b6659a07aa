// The browser's history of the page's views: every folder shown, every
// search run and every other view of a folder writes the location hash,
// which makes it an entry of the history; Back and Forward bring the view of
// an entry back, where the list was scrolled to, and a link to a search or
// a view opens it.
//
// Hashes (without "#"):
//   PATH                  a folder's listing (percent signs encoded)
//   search:TEXT           a search, the box's text percent-encoded
//   search:TEXT@PATH      a search that depends on the folder it ran in
//                         (">" modes, filters), with that folder
//   VIEW:PATH             another view of a folder: largest (its largest
//                         files), types (its file types), treemap
//   VIEW:ARGUMENT@PATH    the same with an argument, percent-encoded: types
//                         with an extension lists the files of that type
// each after "ondisk:" while the page shows sizes on disk (size_mode_hash.js).
//
// Interface: writeHash(hash), searchHash(boxText, folderPath),
// readSearchHash(hash), folderHash(path), setFolderHashView(view),
// folderViewHash(view, folderPath, argument), readFolderViewHash(hash),
// registerFolderView(view, { show(folderPath, argument), leave() }),
// setUpViewHistory(showFolderOfHash, runSearchText), withoutHistoryEntries(show).

import { originalHash } from './config.js';
import { splitSizeModeHash, withSizeMode } from './size_mode_hash.js';

const searchPrefix = 'search:';
const folderViewNames = ['largest', 'types', 'treemap'];

function decodedOr(text) {
  try {
    return decodeURIComponent(text);
  } catch (e) {
    return text;
  }
}

// "%" is written encoded so that the hash reads back, percent-decoded, as the
// path itself; browsers encode spaces and other letters on their own.
function pathInHash(path) {
  return path.replace(/%/g, '%25');
}

// The view a folder's listing is shown in (a view name, or '' for the
// listing itself), which the hash of every folder shown then names.
let folderHashView = '';

export function setFolderHashView(view) {
  folderHashView = view;
}

// The hash of a folder shown (with its "#"), in the view it is shown in.
export function folderHash(path) {
  return folderHashView ? folderViewHash(folderHashView, path, null) : '#' + pathInHash(path);
}

// The hash of a view of a folder (with its "#"); argument null for none.
export function folderViewHash(view, folderPath, argument) {
  return '#' + view + ':' + (argument === null ? '' : encodeURIComponent(argument) + '@') + pathInHash(folderPath);
}

// { view, argument (or null), folderPath } of a view's hash (without "#"), or null.
export function readFolderViewHash(hash) {
  const text = splitSizeModeHash(hash).rest;
  const colon = text.indexOf(':');
  const view = colon < 0 ? '' : text.substring(0, colon);
  if (folderViewNames.indexOf(view) < 0) return null;
  const rest = text.substring(colon + 1);
  // An argument is percent-encoded, so holds no "@"; a path starts with "/" or a drive.
  const at = rest.indexOf('@');
  const hasArgument = at >= 0 && rest.substring(0, at).indexOf('/') < 0 && rest.substring(0, at).indexOf(':') < 0;
  return { view: view, argument: hasArgument ? decodedOr(rest.substring(0, at)) : null,
    folderPath: decodedOr(hasArgument ? rest.substring(at + 1) : rest) };
}

const folderViews = {};

export function registerFolderView(view, actions) {
  folderViews[view] = actions;
}

// The hash of a search (with its "#"); folderPath is null when the search
// does not depend on the folder shown.
export function searchHash(boxText, folderPath) {
  return '#' + searchPrefix + encodeURIComponent(boxText) + (folderPath === null ? '' : '@' + pathInHash(folderPath));
}

// { text, folderPath (or null) } of a search hash (without "#"), or null.
export function readSearchHash(hash) {
  const text = splitSizeModeHash(hash).rest;
  if (text.indexOf(searchPrefix) !== 0) return null;
  const rest = text.substring(searchPrefix.length);
  const at = rest.indexOf('@');
  const encoded = at < 0 ? rest : rest.substring(0, at);
  return { text: decodedOr(encoded), folderPath: at >= 0 ? decodedOr(rest.substring(at + 1)) : null };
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

function listArea() {
  return document.getElementById('list_files');
}

// Shows a view's hash in the address: a new entry of the history when it
// differs. The entry left keeps where its list was scrolled to.
export function writeHash(viewHash) {
  const hash = withSizeMode(viewHash);
  if (location.hash !== hash && !(hash === '' && location.hash === '')) {
    if (replaying) {
      history.replaceState(history.state, '', hash === '' ? location.pathname + location.search : hash);
    } else {
      const area = listArea();
      if (area) history.replaceState(Object.assign({}, history.state, { listScroll: area.scrollTop }), '');
      location.hash = hash;
    }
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
    const view = search ? null : readFolderViewHash(hash);
    for (const name of Object.keys(folderViews)) {
      if ((!view || view.view !== name) && folderViews[name].leave) folderViews[name].leave();
    }
    if (search) runSearchText(search.text, search.folderPath);
    else if (view && folderViews[view.view]) folderViews[view.view].show(view.folderPath, view.argument);
    else showFolderOfHash(hash);
  }
  // The rows are drawn as the list scrolls, so the place is set once the view is.
  function restoreScroll() {
    const area = listArea();
    const top = history.state && history.state.listScroll;
    if (area && typeof top === 'number') area.scrollTop = top;
  }
  window.addEventListener('hashchange', function () {
    if (location.hash === writtenHash) return;
    writtenHash = location.hash;
    replay(function () { showHash(currentHash()); });
    restoreScroll();
  });
  // The folder of the address is shown already; a search or a view is shown now.
  if (readSearchHash(originalHash) || readFolderViewHash(originalHash)) showHash(originalHash);
  replaying = false;
  noteHashWritten();
}
