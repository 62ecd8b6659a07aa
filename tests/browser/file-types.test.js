'use strict';
// The extension rule and the kinds of files, in node.
const test = require('node:test');
const assert = require('node:assert/strict');
const { fileExtension, fileKindOf, fileKinds } = require('../../template/script/file_types.js');

test('the extension is the text after the last dot that is neither first nor last, lower-cased, digits giving way', () => {
  const cases = [
    ['a.tar.gz', 'gz'], ['Photo.JPG', 'jpg'], ['.bashrc', '(none)'], ['x.', '(none)'], ['README', '(none)'],
    ['..', '(none)'], ['.a.b', 'b'], ['a.b c', 'b c'], ['名前.テキスト', 'テキスト'], ['', '(none)'],
    // a version or counter counts as the type before it
    ['libfoo.so.13', 'so'], ['libc.so.6.1.2', 'so'], ['syslog.LOG.1', 'log'], ['messages.2.gz', 'gz'],
    // with no type before it, the digits stay
    ['backup.001', '001'], ['2024.01.05', '05'], ['.1', '(none)'], ['x..1', '1'], ['.cache.7', '7'],
  ];
  for (const [name, extension] of cases) assert.equal(fileExtension(name), extension, name);
});

test('every extension has one kind; unknown ones and no extension are Other', () => {
  assert.equal(fileKindOf('jpg').id, 'image');
  assert.equal(fileKindOf('gz').id, 'archive');
  assert.equal(fileKindOf('(none)').id, 'other');
  assert.equal(fileKindOf('nosuchtype').id, 'other');
  const seen = new Map();
  for (const kind of fileKinds) {
    assert.match(kind.colour, /^#[0-9a-f]{6}$/);
    for (const extension of kind.extensions.split(' ').filter(Boolean)) {
      assert.ok(!seen.has(extension), `${extension} is in ${seen.get(extension)} and ${kind.id}`);
      seen.set(extension, kind.id);
    }
  }
});
