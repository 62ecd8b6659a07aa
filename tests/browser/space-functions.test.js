'use strict';
// The pure parts of the space views: search filters, the largest files, the
// totals per file type and the shares that size bars draw.
const test = require('node:test');
const assert = require('node:assert');
const { splitSearchFilters, makeFilterTest } = require('../../template/script/search_filters.js');
const { fileExtension } = require('../../template/script/file_types.js');
const { createLargestSelection, createTypeSummary, sizeShare } = require('../../template/script/space_summary.js');

const MB = 1024 * 1024;
const localSeconds = (...parts) => new Date(...parts).getTime() / 1000;

test('filter words are taken out of the query; the rest is the name pattern', () => {
  const cases = [
    // [query, name pattern, filters as key op value]
    ['holiday', 'holiday', []],
    ['  two  spaces  ', '  two  spaces  ', []],
    ['say "hi"', 'say "hi"', []],
    ['*.jpg size>100mb', '*.jpg', [['size', '>', 100 * MB]]],
    ['size<1k', '', [['size', '<', 1024]]],
    ['SIZE>1.5G', '', [['size', '>', 1.5 * 1024 * MB]]],
    ['size>512 size<2tb', '', [['size', '>', 512], ['size', '<', 2 * 1024 * 1024 * MB]]],
    ['a b  size>1b c', 'a b c', [['size', '>', 1]]],
    ['ext:jpg,PNG,.gif report', 'report', [['ext', ':', ['jpg', 'png', 'gif']]]],
    ['type:folder', '', [['type', ':', 'folder']]],
    ['modified<2020', '', [['modified', '<', localSeconds(2020, 0, 1)]]],
    ['modified>2024-03', '', [['modified', '>', localSeconds(2024, 2, 1)]]],
    ['"ext:jpg" x', 'ext:jpg x', []],
    ['mysize>3', 'mysize>3', []],
    // spaces around a filter's sign or colon
    ['size > 1GB', '', [['size', '>', 1024 * MB]]],
    ['*.iso size >1g', '*.iso', [['size', '>', 1024 * MB]]],
    ['modified< 2020 ext : jpg', '', [['modified', '<', localSeconds(2020, 0, 1)], ['ext', ':', ['jpg']]]],
    ['"size > 1GB"', 'size > 1GB', [], true],
    ['mysize > 3', 'mysize > 3', []],
    // one quoted word is a whole name
    ['"report 471.jpg"', 'report 471.jpg', [], true],
    ['"*.jpg" size>1k', '*.jpg', [['size', '>', 1024]], true],
    ['"size>100mb"', 'size>100mb', [], true],
    ['say "hi" there', 'say "hi" there', []],
  ];
  for (const [query, pattern, filters, wholeName = false] of cases) {
    const result = splitSearchFilters(query);
    assert.strictEqual(result.error, '', query);
    assert.strictEqual(result.pattern, pattern, query);
    assert.strictEqual(result.wholeName, wholeName, query);
    assert.deepStrictEqual(result.filters.map((f) => [f.key, f.op, f.value]), filters, query);
  }
});

test('a malformed filter says what is wrong', () => {
  const cases = [
    ['size>12XB', /"size>12XB": a size is a number/],
    ['size>', /a size is a number/],
    ['modified>2024-13-01', /"modified>2024-13-01": a date is written/],
    ['modified<2023-02-29', /a date is written/],
    ['modified>yesterday', /a date is written/],
    ['ext:', /name one or more extensions/],
    ['type:link', /the type is file or folder/],
  ];
  for (const [query, message] of cases) assert.match(splitSearchFilters('photos ' + query).error, message, query);
});

test('filters keep exactly the entries on the right side of each boundary', () => {
  const day = localSeconds(2024, 0, 1);
  const entries = {
    exactly100: { isDir: false, name: 'a.bin', size: 100 * MB, time: day - 1 },
    above100: { isDir: false, name: 'b.BIN', size: 100 * MB + 1, time: day },
    unreadable: { isDir: false, name: 'c', size: NaN, time: NaN },
    folder: { isDir: true, name: 'd.bin', size: 200 * MB, time: day + 86400 },
  };
  const kept = (query) => {
    const keep = makeFilterTest(splitSearchFilters(query).filters);
    return Object.keys(entries).filter((k) => keep(entries[k]));
  };
  // Size and date filters find files unless folders are asked for.
  assert.deepStrictEqual(kept('size>100MB'), ['above100']);
  assert.deepStrictEqual(kept('size>100MB type:folder'), ['folder']);
  assert.deepStrictEqual(kept('size<100MB'), []);
  assert.deepStrictEqual(kept('size<100MB size>0'), []);
  assert.deepStrictEqual(kept('size<104857601'), ['exactly100']);
  assert.deepStrictEqual(kept('modified>2024-01-01'), ['above100']);
  assert.deepStrictEqual(kept('modified>2024-01-01 type:folder'), ['folder']);
  assert.deepStrictEqual(kept('modified<2024'), ['exactly100']);
  assert.deepStrictEqual(kept('ext:bin'), ['exactly100', 'above100']);
  assert.deepStrictEqual(kept('type:file size>100mb'), ['above100']);
  assert.deepStrictEqual(kept('type:folder'), ['folder']);
});

test('the largest selection keeps the largest, ties in offer order, unreadable sizes last', () => {
  const offers = [['a', 5], ['b', ''], ['c', 9], ['d', 5], ['e', 0], ['f', 9], ['g', '7'], ['h', '']];
  const pick = (limit) => {
    const selection = createLargestSelection(limit);
    // Offering only what it wants keeps the same: the views spare making items.
    const choosy = createLargestSelection(limit);
    for (const [name, size] of offers) {
      selection.offer(size, name);
      if (choosy.wants(size)) choosy.offer(size, name);
    }
    assert.deepStrictEqual(choosy.items(), selection.items());
    return selection.items().join('');
  };
  assert.strictEqual(pick(100), 'cfgadebh');
  assert.strictEqual(pick(3), 'cfg');
  assert.strictEqual(pick(7), 'cfgadeb');
  assert.strictEqual(pick(0), '');
  // A long run in reverse order still keeps exactly the top of the sorted list.
  const selection = createLargestSelection(1000);
  for (let i = 0; i < 50000; i++) selection.offer((i * 7919) % 50000, i);
  const expected = Array.from({ length: 50000 }, (_, i) => i)
    .sort((a, b) => ((b * 7919) % 50000) - ((a * 7919) % 50000) || a - b).slice(0, 1000);
  assert.deepStrictEqual(selection.items(), expected);
});

test('type totals count files, add readable sizes and name the largest file', () => {
  const summary = createTypeSummary();
  for (const [name, size] of [['a.JPG', 10], ['b.jpg', 30], ['c.tar.gz', 50], ['README', ''], ['.bashrc', 2], ['d.gz', 5]]) {
    summary.add(fileExtension(name), size, name);
  }
  assert.deepStrictEqual(summary.rows().map((r) => [r.extension, r.count, r.bytes, r.largest]),
    [['gz', 2, 55, 'c.tar.gz'], ['jpg', 2, 40, 'b.jpg'], ['(none)', 2, 2, '.bashrc']]);
});

test('shares are fractions of the whole, zero for unreadable or empty wholes', () => {
  assert.strictEqual(sizeShare(25, 100), 0.25);
  assert.strictEqual(sizeShare('50', '200'), 0.25);
  assert.strictEqual(sizeShare('', 100), 0);
  assert.strictEqual(sizeShare(5, 0), 0);
  assert.strictEqual(sizeShare(150, 100), 1);
});
