// The search's query rules, from plain values only (no page state): the box
// text as a query and a mode, name matching, the restricted modes and the
// locations results show.

// Queries this short search only on Enter.
const searchMinimumAutomaticLength = 3;

// Text as the search compares it: lower case, accents dropped (decomposed,
// without the combining marks), so "cafe" finds "Café". Plain ASCII, most
// names, goes the short way.
const combiningMarks = /[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]/g;
const beyondAscii = /[^\x00-\x7f]/;

export function foldForSearch(text) {
  const lower = String(text).toLowerCase();
  if (!beyondAscii.test(lower)) return lower;
  return lower.normalize('NFD').replace(combiningMarks, '').normalize('NFC');
}

// The box text as a query and a mode ("all", "dir", "subdirs"), or null when
// the text is too short to search without Enter. A leading ">" picks the
// current folder, ">>" (or more) that folder and everything below it; the
// spaces after them are no part of the query.
export function parseSearchText(boxText, enterPressed) {
  const text = foldForSearch(boxText).trim();
  const length = Array.from(text).length;
  if (length > 0 && length < searchMinimumAutomaticLength && !enterPressed) return null;
  let query = text;
  let mode = 'all';
  const marks = /^>+/.exec(query);
  if (marks) {
    mode = marks[0].length === 1 ? 'dir' : 'subdirs';
    query = query.substring(marks[0].length).replace(/^ +/, '');
  }
  return { query: query, mode: mode };
}

// A test of a folded name against a folded pattern that must cover the whole
// name: "*" any run, "?" one character, everything else itself. The usual
// walk that goes back only to the last "*" seen: at most name × pattern
// steps, never more.
export function makeWholeNameMatcher(pattern) {
  const want = Array.from(pattern);
  if (want.indexOf('*') < 0 && want.indexOf('?') < 0) {
    return function (name) { return name === pattern; };
  }
  return function (name) {
    const have = Array.from(name);
    let p = 0;
    let n = 0;
    let star = -1;
    let resume = 0;
    while (n < have.length) {
      if (p < want.length && (want[p] === '?' || (want[p] !== '*' && want[p] === have[n]))) {
        p++;
        n++;
      } else if (p < want.length && want[p] === '*') {
        star = p++;
        resume = n;
      } else if (star >= 0) {
        p = star + 1;
        n = ++resume;
      } else {
        return false;
      }
    }
    while (p < want.length && want[p] === '*') p++;
    return p === want.length;
  };
}

// A test of a lower-case name against a lower-case query: a plain substring
// test, or with "*" (any run, also empty) and "?" (exactly one character) a
// pattern that may match anywhere in the name. Every other character stands
// for itself. Outer "*" add nothing to an unanchored match and are dropped,
// so "*.jpg" is a substring test too.
//
// The pattern is never a regular expression: the pieces between the stars
// are found one after another, each at its first place after the one
// before (the first place also ends first, and any later match of the rest
// would fit after it too), so a name is read about once whatever the stars,
// and no name or query can make the test slow.
export function makeSearchMatcher(query) {
  const core = query.replace(/^\*+/, '').replace(/\*+$/, '');
  if (core.indexOf('*') < 0 && core.indexOf('?') < 0) {
    return function (name) { return name.indexOf(core) !== -1; };
  }
  const finders = core.split(/\*+/).map(function (piece) {
    return piece.indexOf('?') < 0 ? literalPieceFinder(piece) : wildcardPieceFinder(piece);
  });
  return function (name) {
    let at = 0;
    for (let i = 0; i < finders.length; i++) {
      at = finders[i](name, at);
      if (at < 0) return false;
    }
    return true;
  };
}

// Finders give the end of the piece's first occurrence at or after from, or -1.
function literalPieceFinder(piece) {
  return function (name, from) {
    const at = name.indexOf(piece, from);
    return at < 0 ? -1 : at + piece.length;
  };
}

// A piece holding "?": the characters of the name go once through a set of
// states, one bit per place of the piece (bit k: the last k + 1 characters
// match the piece's first k + 1), 32 places to a word. Characters are code
// points, so "?" takes a character outside the Basic Multilingual Plane whole.
function wildcardPieceFinder(piece) {
  const places = Array.from(piece);
  const length = places.length;
  const words = (length + 31) >>> 5;
  // Per character, the places it may stand at; a character the piece does
  // not name may stand only where "?" is.
  const anyCharacter = new Uint32Array(words);
  places.forEach(function (ch, k) { if (ch === '?') anyCharacter[k >>> 5] |= 1 << (k & 31); });
  const ascii = new Uint32Array(128 * words);
  for (let c = 0; c < 128; c++) ascii.set(anyCharacter, c * words);
  const others = new Map();
  places.forEach(function (ch, k) {
    if (ch === '?') return;
    const code = ch.codePointAt(0);
    let mask;
    if (code < 128) {
      mask = ascii.subarray(code * words, code * words + words);
    } else {
      mask = others.get(code);
      if (mask === undefined) others.set(code, mask = Uint32Array.from(anyCharacter));
    }
    mask[k >>> 5] |= 1 << (k & 31);
  });
  const lastWord = words - 1;
  const lastBit = 1 << ((length - 1) & 31);
  const firstPlace = scanStart(places);
  if (words === 1) {
    // The usual short piece: the states in one number.
    return function (name, from) {
      let state = 0;
      for (let i = firstPlace(name, from); i >= 0 && i < name.length;) {
        const code = nextCodePoint(name, i);
        i += code > 0xffff ? 2 : 1;
        state = ((state << 1) | 1) & (code < 128 ? ascii[code] : (others.get(code) ?? anyCharacter)[0]);
        if (state & lastBit) return i;
      }
      return -1;
    };
  }
  const state = new Uint32Array(words);
  return function (name, from) {
    state.fill(0);
    for (let i = firstPlace(name, from); i >= 0 && i < name.length;) {
      const code = nextCodePoint(name, i);
      i += code > 0xffff ? 2 : 1;
      let mask = anyCharacter;
      let offset = 0;
      if (code < 128) {
        mask = ascii;
        offset = code * words;
      } else {
        const found = others.get(code);
        if (found !== undefined) mask = found;
      }
      // Shift every word up by one place, carrying the top bit, and let
      // place 0 start anew at this character.
      for (let w = lastWord; w > 0; w--) state[w] = ((state[w] << 1) | (state[w - 1] >>> 31)) & mask[offset + w];
      state[0] = ((state[0] << 1) | 1) & mask[offset];
      if (state[lastWord] & lastBit) return i;
    }
    return -1;
  };
}

// Where the scan for a piece may start: its longest run of plain characters
// is looked up first, which rules out most names at the speed of a substring
// test, and no match can start more than two code units a place before the
// run. -1 when the run is not there.
function scanStart(places) {
  let run = '';
  let runPlace = 0;
  for (let k = 0; k < places.length;) {
    let end = k;
    while (end < places.length && places[end] !== '?') end++;
    if (end - k > Array.from(run).length) {
      run = places.slice(k, end).join('');
      runPlace = k;
    }
    k = end + 1;
  }
  if (run === '') return function (name, from) { return from; };
  return function (name, from) {
    const at = name.indexOf(run, from);
    if (at < 0) return -1;
    let start = Math.max(from, at - 2 * runPlace);
    // Never between the halves of a surrogate pair.
    if (start > from && isLowSurrogate(name.charCodeAt(start)) && isHighSurrogate(name.charCodeAt(start - 1))) start--;
    return start;
  };
}

function isHighSurrogate(code) {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code) {
  return code >= 0xdc00 && code <= 0xdfff;
}

// The code point at i; a lone half of a surrogate pair stands for itself,
// as it does for the name's other readers.
function nextCodePoint(text, i) {
  const code = text.charCodeAt(i);
  if (!isHighSurrogate(code) || i + 1 >= text.length) return code;
  const low = text.charCodeAt(i + 1);
  return isLowSurrogate(low) ? 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00) : code;
}

// Where a folder lies below the current folder, from its way from the root
// (getPathToDir): 0 for the current folder itself, 1 for a direct subfolder,
// and so on; -1 when it is not below it.
export function depthBelowFolder(wayFromRoot, currentId) {
  for (let i = wayFromRoot.length - 1; i >= 0; i--) {
    if (Number(wayFromRoot[i]) === Number(currentId)) return wayFromRoot.length - 1 - i;
  }
  return -1;
}

// Whether a restricted search keeps an entry. depth is depthBelowFolder of the
// entry's folder: a folder entry's own folder, a file entry's holding folder.
// The current folder itself is never a result.
export function searchModeIncludes(mode, isDir, depth) {
  if (mode === 'all') return true;
  if (depth < 0) return false;
  const levelsBelow = isDir ? depth - 1 : depth;
  if (levelsBelow < 0) return false;
  return levelsBelow === 0 || mode === 'subdirs';
}

// A record path as the search shows it: without the folder that holds the
// snapshot root (unless the root is a drive or "/"), in the snapshot's separator.
export function searchDisplayLocation(recordPath, root, rootParent, toDisplay) {
  const shortened = root.length > 3 && recordPath.indexOf(rootParent) === 0
      ? recordPath.substring(rootParent.length) : recordPath;
  return toDisplay(shortened);
}

// The Folder column of a found folder: its display location without its last
// component. On a POSIX root "/" that leaves the root itself.
export function searchParentLocation(displayLocation, separator) {
  const cut = displayLocation.substring(0, displayLocation.lastIndexOf(separator));
  return cut === '' && displayLocation.charAt(0) === separator ? separator : cut;
}
