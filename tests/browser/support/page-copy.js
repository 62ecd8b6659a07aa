'use strict';
// Copies of a page file with markup put first into its head, for what an
// engine's protocol cannot do itself: scripts that must run before the
// page's own (classic WebDriver has no such hook), and a page opened with
// scripting off (Firefox's BiDi has no switch). The copy sits beside the
// page, so relative addresses still lead to the same files, and one browser
// page always gets the same copy of a file, so a reload keeps its address
// (and what the page keeps in storage under it).
const fs = require('node:fs');
const path = require('node:path');
const { fileURLToPath, pathToFileURL } = require('node:url');

let pages = 0;

// A name for the copies of one browser page.
function copyOwner() {
  return `${process.pid}-${++pages}`;
}

function copyWithHead(url, markup, owner) {
  const [address, hash] = url.split(/(?=#)/);
  if (!address.startsWith('file:')) throw new Error(`only pages from files can be opened this way: ${url}`);
  const file = fileURLToPath(address);
  const bytes = fs.readFileSync(file);
  // After the charset declaration, which must stay within the first 1024 bytes.
  const start = bytes.subarray(0, 4096).toString('latin1');
  const charset = /<meta[^>]*charset[^>]*>/i.exec(start);
  const head = /<head(\s[^>]*)?>/i.exec(start);
  const found = charset && charset.index < 1024 ? charset : head;
  const at = found ? found.index + found[0].length : 0;
  const copy = path.join(path.dirname(file), `.${path.basename(file)}.driver-${owner}.html`);
  fs.writeFileSync(copy, Buffer.concat([bytes.subarray(0, at), Buffer.from(markup, 'utf8'), bytes.subarray(at)]));
  return { url: pathToFileURL(copy).href + (hash ?? ''), remove: () => fs.rmSync(copy, { force: true }) };
}

function withScriptsBlocked(url, owner) {
  return copyWithHead(url, '<meta http-equiv="Content-Security-Policy" content="script-src \'none\'">', owner);
}

function withScriptsFirst(url, sources, owner) {
  const code = sources.join(';\n').replace(/<\/(script)/gi, '<\\/$1');
  return copyWithHead(url, `<script>${code}</script>`, owner);
}

// A page beside the page of url that only empties the local storage.
function storageClearer(url, owner) {
  const file = fileURLToPath(url.split('#')[0]);
  const clearer = path.join(path.dirname(file), `.storage-clearer.driver-${owner}.html`);
  fs.writeFileSync(clearer, '<!DOCTYPE html><title>-</title><script>try { localStorage.clear(); } catch (e) {}</script>\n');
  return { url: pathToFileURL(clearer).href, remove: () => fs.rmSync(clearer, { force: true }) };
}

module.exports = { copyOwner, copyWithHead, storageClearer, withScriptsBlocked, withScriptsFirst };
