'use strict';
// The search's query rules in node: reading the box text, name matching,
// the mode filter and the display locations.
const test = require('node:test');
const assert = require('node:assert/strict');
const search = { ...require('../../template/script/search_query.js'), ...require('../../template/script/text.js') };

test('box text becomes a query and a mode; short text waits for Enter', () => {
  const cases = [
    // [box text, Enter pressed, expected]
    ['ab', false, null],
    ['  ab  ', false, null],
    ['中文', false, null],
    ['ab', true, { query: 'ab', mode: 'all' }],
    ['中文字', false, { query: '中文字', mode: 'all' }],
    ['', false, { query: '', mode: 'all' }],
    ['  ', false, { query: '', mode: 'all' }],
    ['ABC', false, { query: 'abc', mode: 'all' }],
    ['>ab', false, { query: 'ab', mode: 'dir' }],
    ['>', true, { query: '', mode: 'dir' }],
    ['>', false, null],
    ['>>', true, { query: '', mode: 'subdirs' }],
    ['>>x', false, { query: 'x', mode: 'subdirs' }],
    // the spaces after the marks are no part of the query; more than two marks are two
    ['>>>x', false, { query: 'x', mode: 'subdirs' }],
    ['> x', false, { query: 'x', mode: 'dir' }],
    ['>  report', false, { query: 'report', mode: 'dir' }],
    ['>> report', false, { query: 'report', mode: 'subdirs' }],
    ['>>> x y', false, { query: 'x y', mode: 'subdirs' }],
    // accents and case folded alike
    ['Café', false, { query: 'cafe', mode: 'all' }],
    ['ÅNGSTRÖM', false, { query: 'angstrom', mode: 'all' }],
    ['x>y', false, { query: 'x>y', mode: 'all' }],
  ];
  for (const [text, enter, expected] of cases) {
    assert.deepEqual(search.parseSearchText(text, enter), expected, `${JSON.stringify(text)} enter=${enter}`);
  }
});

test('names match as substrings, or with * and ? as the only pattern characters', () => {
  const cases = [
    // [query, name, matches]
    ['abc', 'xxabcxx', true],
    ['abc', 'ab c', false],
    ['(1).', 'photo (1).jpg', true],
    ['*.jpg', 'a.jpg', true],
    ['*.jpg', 'a.jpg.txt', true],
    ['*.jpg', 'ajpg', false],
    ['a?c', 'xxabcxx', true],
    ['a?c', 'ac', false],
    ['a?c', 'abbc', false],
    ['a?c', 'a😀c', true],
    ['a*c', 'a\nline\nc', true],
    ['a?c', 'a\nc', true],
    ['*', '', true],
    ['**', 'anything', true],
    ['f(1)*.txt', 'f(1) copy.txt', true],
    ['f(1)*.txt', 'f1 copy.txt', false],
    ['a.c*', 'abc', false],
    ['[ab]?', '[ab]x', true],
    ['[ab]?', 'ax', false],
    ['^a*', 'x^ay', true],
    ['^a*', 'ay', false],
    ['a$*', 'a$b', true],
    ['a|b*', 'a', false],
    ['a|b*', 'xa|by', true],
    ['a+?', 'aab', false],
    ['a+?', 'a+b', true],
    ['\\d*', '5', false],
    ['\\d*', 'c\\d', true],
    ['x{2}?', 'xx1', false],
    ['x{2}?', 'x{2}1', true],
    ['a/b?', 'a/bc', true],
    ['-?-', 'a-x-b', true],
    // Each piece at its first place: the rest must still fit after it.
    ['ab*b?c', 'abxbbc', true],
    ['ab*b?c', 'abbc', false],
    ['a?b*a?b', 'a1ba2b', true],
    ['a?b*a?b', 'a1b2b', false],
    ['??😀?', 'é😀😀', false],
    ['??😀?', 'éé😀😀', true],
    // A piece of more than 32 characters.
    [`x${'?'.repeat(38)}y*z`, `_x${'é'.repeat(38)}yz`, true],
    [`x${'?'.repeat(38)}y*z`, `_x${'é'.repeat(37)}yz`, false],
  ];
  for (const [query, name, matches] of cases) {
    assert.equal(search.makeSearchMatcher(query)(name), matches, `${query} against ${JSON.stringify(name)}`);
  }
});

test('folded text drops case and accents, and keeps letters that have no accent to drop', () => {
  const cases = [
    ['Café', 'cafe'], ['naïve résumé', 'naive resume'], ['Ǆ', 'ǆ'], ['中文', '中文'], ['ß', 'ß'],
    ['e\u0301', 'e'], ['ＡＢＣ', 'ａｂｃ'], ['plain.txt', 'plain.txt'], ['Ø', 'ø'],
  ];
  for (const [text, folded] of cases) assert.equal(search.foldForSearch(text), folded, text);
});

test('a whole-name pattern covers the whole name; * and ? stay wildcards', () => {
  const cases = [
    ['report 471.jpg', 'report 471.jpg', true],
    ['report 471.jpg', 'old report 471.jpg', false],
    ['report 471.jpg', 'report 471.jpg.bak', false],
    ['*.jpg', 'a.jpg', true],
    ['*.jpg', 'a.jpg.txt', false],
    ['a?c', 'abc', true],
    ['a?c', 'xabc', false],
    ['a*b*c', 'abxxbc', true],
    ['a*b*c', 'abxxbcd', false],
    ['*', '', true],
    ['?', '😀', true],
    ['a*a*a*a*b', 'a'.repeat(251), false],
  ];
  for (const [pattern, name, matches] of cases) {
    assert.equal(search.makeWholeNameMatcher(pattern)(name), matches, `${pattern} ~ ${name.slice(0, 20)}`);
  }
});

test('restricted modes keep the current folder\'s content, never the folder itself', () => {
  // The way from the root to folder 5 is 0, 2, 5.
  const way = [0, 2, '5'];
  assert.equal(search.depthBelowFolder(way, 5), 0);
  assert.equal(search.depthBelowFolder(way, '2'), 1);
  assert.equal(search.depthBelowFolder(way, 0), 2);
  assert.equal(search.depthBelowFolder(way, 7), -1);
  assert.equal(search.depthBelowFolder([0], 0), 0);

  const cases = [
    // [mode, is a folder, depth below the current folder, kept]
    ['all', true, -1, true], ['all', false, -1, true],
    ['dir', false, 0, true], ['dir', false, 1, false], ['dir', false, -1, false],
    ['dir', true, 0, false], ['dir', true, 1, true], ['dir', true, 2, false], ['dir', true, -1, false],
    ['subdirs', false, 0, true], ['subdirs', false, 3, true], ['subdirs', false, -1, false],
    ['subdirs', true, 0, false], ['subdirs', true, 1, true], ['subdirs', true, 4, true],
  ];
  for (const [mode, isDir, depth, kept] of cases) {
    assert.equal(search.searchModeIncludes(mode, isDir, depth), kept, `${mode} dir=${isDir} depth=${depth}`);
  }
});

test('display locations drop the folder above the root and use the snapshot\'s separator', () => {
  const windows = (p) => p.replace(/\//g, '\\');
  const posix = (p) => p;
  const cases = [
    // [record path, source root, source parent, display form, location, Folder column of a found folder]
    ['C:/Data/Pics', 'C:/Data', 'C:/', windows, 'Data\\Pics', 'Data'],
    ['C:/Data', 'C:/Data', 'C:/', windows, 'Data', ''],
    ['C:/Pics', 'C:/', 'C:/', windows, 'C:\\Pics', 'C:'],
    ['//nas/share/x', '//nas/share', '//nas/', windows, 'share\\x', 'share'],
    ['/home/u/data/x', '/home/u/data', '/home/u/', posix, 'data/x', 'data'],
    ['/home', '/', '/', posix, '/home', '/'],
    ['/a&amp;b/c', '/a&amp;b', '/', posix, 'a&amp;b/c', 'a&amp;b'],
  ];
  for (const [recordPath, root, parent, display, location, folderColumn] of cases) {
    const shown = search.searchDisplayLocation(recordPath, root, parent, display);
    assert.equal(shown, location, recordPath);
    assert.equal(search.searchParentLocation(shown, display === posix ? '/' : '\\'), folderColumn, recordPath);
  }
});

test('record entries come apart into name, size and time, also when fields are missing', () => {
  const cases = [
    ['readme.txt*1200*1589457000', ['readme.txt', '1200', '1589457000']],
    ['b.jpg**', ['b.jpg', '', '']],
    ['c.txt*5*-', ['c.txt', '5', '-']],
    ['short*5', ['short', '5', '']],
    ['bare', ['bare', '', '']],
    ['x&amp;y*1*2*extra', ['x&amp;y', '1', '2']],
  ];
  for (const [entry, fields] of cases) assert.deepEqual(search.splitRecordEntry(entry), fields, entry);
});
