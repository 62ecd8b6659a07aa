// Filters typed into the search box beside the name pattern (plain
// values only): size>100MB, size<1k, modified>2024-01-01, modified<2020,
// ext:jpg,png, type:file, type:folder. A filter is a space-separated word of
// this form, also written with spaces around its sign ("size > 1GB"); a word
// in double quotes is always part of the name pattern, so a name holding
// "size>" can still be found, and a pattern that is one quoted word is a
// whole name (its "*" and "?" still wildcards). Size and date filters find
// files only, unless type:folder asks for folders.
//
//   splitSearchFilters(query) -> { pattern, wholeName, filters, error }
//     pattern   the query without its filter words (spacing of the rest kept)
//     wholeName the pattern is a whole name, not a part of one
//     filters   [{ key, op, value, word }]
//     error     a sentence saying what is wrong with the first bad filter, or ''
//   makeFilterTest(filters) -> test(entry), entry { isDir, name, size, time }
//     name is the plain name, size bytes and time Unix seconds (NaN when unreadable)

import { fileExtension } from './file_types.js';
import { pageTexts } from './page_texts.js';

const searchFilterKeys = ['size>', 'size<', 'modified>', 'modified<', 'ext:', 'type:'];

const searchSizeUnits = { '': 0, b: 0, k: 1, kb: 1, m: 2, mb: 2, g: 3, gb: 3, t: 4, tb: 4 };

// The filter key a word starts with, or ''.
function searchFilterKey(word) {
  const lower = word.toLowerCase();
  for (const key of searchFilterKeys) if (lower.indexOf(key) === 0) return key;
  return '';
}

// Bytes of "100MB", "1.5g", "512"; NaN when the text is no size.
function parseSizeValue(text) {
  const match = /^(\d+(?:\.\d+)?)([a-z]*)$/i.exec(text);
  if (!match) return NaN;
  const power = searchSizeUnits[match[2].toLowerCase()];
  if (power === undefined) return NaN;
  return Number(match[1]) * Math.pow(1024, power);
}

// Unix seconds of the first moment of "2024", "2024-03" or "2024-03-07" in
// the viewer's local time, as the listing shows times; NaN for anything else.
function parseDateStart(text) {
  const match = /^(\d{4})(?:-(\d{1,2})(?:-(\d{1,2}))?)?$/.exec(text);
  if (!match) return NaN;
  const year = Number(match[1]);
  const month = match[2] === undefined ? 1 : Number(match[2]);
  const day = match[3] === undefined ? 1 : Number(match[3]);
  const start = new Date(year, month - 1, day);
  start.setFullYear(year);  // years below 100 are not 19xx
  const valid = month >= 1 && month <= 12 && start.getMonth() === month - 1 && start.getDate() === day;
  return valid ? start.getTime() / 1000 : NaN;
}

// One filter word as a filter, or a message saying why it is none.
function parseFilterWord(word, key) {
  const value = word.substring(key.length);
  const op = key.charAt(key.length - 1);
  const name = key.substring(0, key.length - 1);
  if (name === 'size') {
    const bytes = parseSizeValue(value);
    if (isNaN(bytes)) return { error: pageTexts.search.badSize(word) };
    return { key: name, op: op, value: bytes, word: word };
  }
  if (name === 'modified') {
    const start = parseDateStart(value);
    if (isNaN(start)) return { error: pageTexts.search.badDate(word) };
    return { key: name, op: op, value: start, word: word };
  }
  if (name === 'ext') {
    const extensions = value.toLowerCase().split(',').filter(function (e) { return e !== ''; })
        .map(function (e) { return e.charAt(0) === '.' ? e.substring(1) : e; });
    if (extensions.length === 0) return { error: pageTexts.search.noExtensions(word) };
    return { key: name, op: op, value: extensions, word: word };
  }
  const type = value.toLowerCase();
  if (type !== 'file' && type !== 'folder') return { error: pageTexts.search.badType(word) };
  return { key: name, op: op, value: type, word: word };
}

// The query's words with the spaces before each: "a  b" -> [['', 'a'], ['  ', 'b']].
// A double quote opens a quoted run up to the next one, spaces included.
function searchWords(query) {
  const words = [];
  let i = 0;
  while (i < query.length) {
    let space = '';
    while (i < query.length && query.charAt(i) === ' ') space += query.charAt(i++);
    if (i >= query.length) { words.push([space, '', false]); break; }
    let word = '';
    let quoted = false;
    if (query.charAt(i) === '"' && query.indexOf('"', i + 1) > i) {
      const close = query.indexOf('"', i + 1);
      // Only a quoted run followed by a space or the end is one quoted word.
      if (close + 1 === query.length || query.charAt(close + 1) === ' ') {
        word = query.substring(i, close + 1);
        quoted = true;
        i = close + 1;
      }
    }
    if (!quoted) while (i < query.length && query.charAt(i) !== ' ') word += query.charAt(i++);
    words.push([space, word, quoted]);
  }
  return words;
}

// The query with the spaces around a filter's sign or colon taken out, outside
// double quotes: "size > 1GB" reads as "size>1GB".
function joinSpacedFilters(query) {
  return query.split('"').map(function (part, i) {
    if (i % 2 === 1) return part;
    return part.replace(/(^| )(size|modified) *([<>]) *(?=[^ <>])/gi, '$1$2$3')
        .replace(/(^| )(ext|type) *: *(?=[^ :])/gi, '$1$2:');
  }).join('"');
}

export function splitSearchFilters(query) {
  const text = joinSpacedFilters(String(query));
  const filters = [];
  let pattern = '';
  let error = '';
  let unquoted = false;
  let quotedName = null;  // the inner text of the one quoted word, while it is the only name word
  let nameWords = 0;
  for (const [space, word, quoted] of searchWords(text)) {
    const key = quoted ? '' : searchFilterKey(word);
    if (key === '') {
      // Quotes only matter around what would otherwise be a filter and around
      // a whole name; elsewhere they may be part of a name and stay as typed.
      const inner = quoted ? word.substring(1, word.length - 1) : word;
      const asFilterText = quoted && searchFilterKey(inner) !== '';
      if (asFilterText) unquoted = true;
      if (word !== '') nameWords++;
      if (quoted) quotedName = inner;
      pattern += space + (asFilterText ? inner : word);
      continue;
    }
    const filter = parseFilterWord(word, key);
    if (filter.error) {
      if (error === '') error = filter.error;
    } else {
      filters.push(filter);
    }
  }
  if (nameWords === 1 && quotedName) return { pattern: quotedName, wholeName: true, filters: filters, error: error };
  // Without filters the query stays exactly as typed, outer spaces included.
  const asTyped = filters.length === 0 && error === '' && !unquoted;
  return { pattern: asTyped ? text : pattern.trim(), wholeName: false, filters: filters, error: error };
}

export function makeFilterTest(filters) {
  const bySizeOrDate = filters.some(function (f) { return f.key === 'size' || f.key === 'modified'; });
  const byType = filters.some(function (f) { return f.key === 'type'; });
  // A folder's size is its whole content's: asked for big or recent items, the
  // reader wants the files, not every folder above them.
  const implied = bySizeOrDate && !byType ? [{ key: 'type', op: ':', value: 'file' }] : [];
  const tests = filters.concat(implied).map(function (filter) {
    const value = filter.value;
    if (filter.key === 'size') {
      return filter.op === '>'
        ? function (entry) { return entry.size > value; }
        : function (entry) { return entry.size < value; };
    }
    if (filter.key === 'modified') {
      return filter.op === '>'
        ? function (entry) { return entry.time >= value; }
        : function (entry) { return entry.time < value; };
    }
    if (filter.key === 'ext') {
      return function (entry) { return !entry.isDir && value.indexOf(fileExtension(entry.name)) >= 0; };
    }
    return value === 'folder'
      ? function (entry) { return entry.isDir; }
      : function (entry) { return !entry.isDir; };
  });
  return function (entry) {
    for (const test of tests) if (!test(entry)) return false;
    return true;
  };
}
