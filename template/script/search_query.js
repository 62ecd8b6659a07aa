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
export function makeSearchMatcher(query) {
  const core = query.replace(/^\*+/, '').replace(/\*+$/, '');
  if (core.indexOf('*') < 0 && core.indexOf('?') < 0) {
    return function (name) { return name.indexOf(core) !== -1; };
  }
  let source = '';
  for (const ch of core) {
    if (ch === '*') source += '.*';
    else if (ch === '?') source += '.';
    else if ('\\^$.*+?()[]{}|/'.indexOf(ch) >= 0) source += '\\' + ch;
    else source += ch;
  }
  const pattern = new RegExp(source.replace(/(?:\.\*)+/g, '.*'), 'su');
  return function (name) { return pattern.test(name); };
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
