// The loading sign: from the page's first bytes until the first listing it
// says how many of the snapshot's folders have been read, also while a
// served page is still arriving. It runs in the page's head, before the
// records, so it can only watch them: it reads the folder array's length at
// every frame. When the start-up fails instead (an engine that runs out of
// memory on a big snapshot stops a records script or the viewer with an
// error, or leaves folders unread), the sign turns into a message that says
// so, in place of a page that stays blank or half drawn.
//
// Interface: setUpLoadingSign(), startUpFailure(error, foldersRead, folderTotal).

import { putMarkedTexts } from './marked_texts.js';
import { pageTexts } from './page_texts.js';

// The records the writer put into the page (the header's count of folders
// is the whole tree's on the top page of a set); a page without the number
// shows the folders read alone.
const folderTotal = Number('[NUM RECORDS]');

// Whether an error says that the engine ran out of room: each engine words
// it its own way ("Out of memory", "allocation size overflow", "Invalid
// array length", "Invalid string length", "Array buffer allocation failed").
const outOfRoom = /memory|allocation|invalid (?:array|string|typed array) length|too large/i;

// What a failed start-up shows, or null when it did not fail: the records
// stopped short of the folders the page holds, or an error stopped them or
// the viewer. An error that is no lack of room is shown as it is.
// error: null, an Error, or { message } where the engine gave no object.
export function startUpFailure(error, foldersRead, total) {
  const short = Number.isFinite(total) && total > 0 && foldersRead < total;
  if (error === null && !short) return null;
  const text = error === null ? '' : typeof error === 'object' && 'message' in error ? String(error.message) : String(error);
  // A page that is not as the writer wrote it fails to parse: no lack of room.
  if (error !== null && error.name === 'SyntaxError') return pageTexts.loading.startFailed(text);
  if (short || outOfRoom.test(text) || (error !== null && error.name === 'InternalError')) {
    return pageTexts.loading.tooLarge;
  }
  return pageTexts.loading.startFailed(text);
}

function foldersRead() {
  const folders = window.dirs;
  return Array.isArray(folders) ? folders.length : 0;
}

function showProgress(sign) {
  const read = foldersRead();
  const about = sign.querySelector('.loading_about');
  if (about && about.textContent === '') about.textContent = pageTexts.loading.about;
  const bar = sign.querySelector('progress');
  const line = sign.querySelector('.loading_progress');
  if (bar && Number.isFinite(folderTotal) && folderTotal > 0) {
    bar.max = folderTotal;
    bar.value = Math.min(read, folderTotal);
  }
  if (line) {
    line.textContent = Number.isFinite(folderTotal) && folderTotal > 0 ?
      pageTexts.loading.progress(read, folderTotal) : pageTexts.loading.foldersRead(read);
  }
}

// Puts the message in place of the sign, below the page's header, and
// hides the sign and whatever the viewer drew of the snapshot's part.
function showFailure(message) {
  let box = document.getElementById('start_failure');
  if (!box) {
    box = document.createElement('div');
    box.id = 'start_failure';
    box.className = 'loading loading_failed';
    box.setAttribute('role', 'alert');
    const header = document.getElementById('app_header');
    if (header) header.parentNode.insertBefore(box, header.nextSibling);
    else document.body.insertBefore(box, document.body.firstChild);
  }
  box.textContent = '';
  const text = document.createElement('b');
  text.textContent = message;
  box.appendChild(text);
  document.documentElement.classList.add('start_failed');
}

export function setUpLoadingSign() {
  let firstError = null;
  let failed = false;
  // An error while the records are still being read stopped one of their
  // scripts; WebKit tells a page opened from disk no error's text, so the
  // folders that are missing tell it.
  function fail(error) {
    const message = startUpFailure(error, foldersRead(), folderTotal);
    if (message === null || !document.body) return;
    failed = true;
    showFailure(message);
  }
  // Errors count only until the first listing is drawn: later ones are the
  // viewer's own and say nothing about the snapshot's size.
  let starting = true;
  window.addEventListener('error', function (event) {
    if (!starting) return;
    // Without the error itself an engine may say only "Script error.",
    // which tells nothing.
    const withoutText = !event.error && /^script error\.?$/i.test(String(event.message));
    if (firstError === null) firstError = event.error || { message: withoutText ? '' : event.message };
    // During the records an error means that some of them are lost: say so
    // at once, not only once the rest has been read.
    if (document.readyState === 'loading' && !failed) fail(firstError);
  });

  function update() {
    if (!starting || failed) return;
    const sign = document.getElementById('loading');
    if (sign) showProgress(sign);
  }
  function frame() {
    update();
    if (starting && !failed) requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  // WebKit draws no frame before the page holds a few lines of text, and
  // some engines draw none while a page is read from disk: a timer fills the
  // sign in meanwhile, so that it is there at the first frame drawn.
  const timer = setInterval(update, 100);
  update();
  // The header and the sign in the page's language as soon as the parser
  // has put them in, before they are first drawn.
  let watcher = null;
  if (typeof MutationObserver === 'function') {
    watcher = new MutationObserver(function () {
      const sign = document.getElementById('loading');
      if (!sign || !sign.querySelector('.loading_info')) return;
      watcher.disconnect();
      const header = document.getElementById('app_header');
      if (header) putMarkedTexts(header);
      putMarkedTexts(sign);
      update();
    });
    watcher.observe(document.documentElement, { childList: true, subtree: true });
  }

  // After every ready handler (the viewer's start-up among them) has run.
  document.addEventListener('DOMContentLoaded', function () {
    setTimeout(function () {
      starting = false;
      clearInterval(timer);
      if (watcher) watcher.disconnect();
      fail(firstError);
    }, 0);
  });
}
