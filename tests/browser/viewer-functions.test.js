'use strict';
// The viewer's pure functions: sizes with units, decoding of record text and
// file link targets.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { bytesToSize, timestampToDate, timestampToIsoString, timestampTooltip } = require('../../template/script/format.js');
const { decodeHtmlText } = require('../../template/script/text.js');
const { fileLinkTarget } = require('../../template/script/link_target.js');

const MB = 1024 * 1024;
const GB = 1024 * MB;
const TB = 1024 * GB;

test('bytesToSize picks the unit first, then rounds', () => {
  const cases = [
    [0, '0 bytes'], [1, '1 byte'], [1023, '1023 bytes'], [1024, '1 KB'], [1535, '1 KB'],
    [1536, '2 KB'], [1048575, '1024 KB'], [1048576, '1.0 MB'], [1.25 * MB, '1.3 MB'],
    [1073741823, '1024.0 MB'], [GB, '1.00 GB'], [1024 * GB, '1.00 TB'], [1024 * TB, '1024.00 TB'],
    [-5, '-5 bytes'], ['500', '500 bytes'], ['1536', '2 KB'], ['', ' bytes'], ['x', 'x bytes'],
    [2n ** 64n, '16777216.00 TB'], [5n, '5 bytes'], [1n, '1 byte'], ['1', '1 byte'],
  ];
  for (const [bytes, expected] of cases) {
    const shown = typeof bytes === 'bigint' ? `${bytes}n` : JSON.stringify(bytes);
    assert.strictEqual(bytesToSize(bytes), expected, `bytesToSize(${shown})`);
  }
});

test('timestampToIsoString reads numbers and decimal text alike', () => {
  assert.strictEqual(timestampToIsoString(0), '1970-01-01T00:00:00.000Z');
  assert.strictEqual(timestampToIsoString('1614587415'), timestampToIsoString(1614587415));
  assert.throws(() => timestampToIsoString('-'), RangeError);
});

test('times the locale text cannot show read as ISO text or a dash, with the seconds in the tooltip', () => {
  const seconds = (iso) => String(Date.parse(iso) / 1000);
  const far = (s) => `${s} seconds from the start of 1970 (UTC)`;
  const cases = [
    // [time, shown, tooltip]; mid-year dates, so that no time zone moves the year
    [1e14, '—', far('100000000000000')],
    ['-100000000000000', '—', far('-100000000000000')],
    ['9223372036854775807', '—', far('9223372036854775807')],
    [seconds('-001198-02-15T00:00:00Z'), '-001198-02-15T00:00:00.000Z', far(seconds('-001198-02-15T00:00:00Z'))],
    [seconds('0000-06-01T12:00:00Z'), '0000-06-01T12:00:00.000Z', far(seconds('0000-06-01T12:00:00Z'))],
    [seconds('+010000-06-01T00:00:00Z'), '+010000-06-01T00:00:00.000Z', far(seconds('+010000-06-01T00:00:00Z'))],
  ];
  for (const [time, shown, tooltip] of cases) {
    assert.strictEqual(timestampToDate(time), shown, String(time));
    assert.strictEqual(timestampTooltip(time), tooltip, String(time));
  }
  // Times the locale text shows, and text that is no time, read as they always have.
  for (const time of [1589457600, '1589457600', seconds('0001-06-01T00:00:00Z'), seconds('9999-06-01T00:00:00Z'), '', '-']) {
    const expected = new Date(time * 1000).toLocaleString();
    assert.strictEqual(timestampToDate(time), expected, String(time));
    assert.strictEqual(timestampTooltip(time), expected, String(time));
  }
});

test('decodeHtmlText turns record text into plain text', () => {
  const cases = [
    ['plain name.txt', 'plain name.txt'],
    ['x&amp;y.txt', 'x&y.txt'],
    ['&lt;script&gt;alert(1)&lt;/script&gt;', '<script>alert(1)</script>'],
    ['say &quot;hi&quot; &#42;', 'say "hi" *'],
    ['line&#10;break&#9;tab', 'line\nbreak\ttab'],
    ['&amp;lt; stays one level', '&lt; stays one level'],
    ['&#x1F600;', '\u{1F600}'],
    ['&#xD800; &#0;', '\uFFFD \uFFFD'],
    ['&unknown; & alone', '&unknown; & alone'],
  ];
  for (const [input, expected] of cases) assert.strictEqual(decodeHtmlText(input), expected, input);
});

test('file link targets follow the link root and encode what a URL cannot carry', () => {
  const windows = { linkProtocol: '', linkRoot: '', rootPath: 'C:/Data', onlyLinkExtensions: [], userAgent: 'Chrome', posix: false };
  const cases = [
    // [settings, name as in the record, folder path, expected target]
    [{ linkProtocol: 'file://', linkRoot: 'C:/Data/' }, 'readme.txt', 'C:/Data', 'file://C:/Data/readme.txt'],
    [{ linkProtocol: 'file://', linkRoot: 'C:/Data/' }, 'a.jpg', 'C:/Data/Pics', 'file://C:/Data/Pics/a.jpg'],
    [{ linkRoot: 'http://example.org/files/' }, 'a.jpg', 'C:/Data/Pics', 'http://example.org/files/Pics/a.jpg'],
    [{}, 'readme.txt', 'C:/Data', 'readme.txt'],
    [{}, 'a.jpg', 'C:/Data/Pics', 'Pics/a.jpg'],
    [{ linkRoot: '//nas/share/' }, 'a.jpg', 'C:/Data/Pics', '/nas/share/Pics/a.jpg'],
    [{}, 'a#b.txt', 'C:/Data', 'a%23b.txt'],
    [{}, 'x&amp;y.txt', 'C:/Data', 'x&y.txt'],
    [{}, '100% sure?.txt', 'C:/Data/A b', 'A%20b/100%25%20sure%3F.txt'],
    [{}, 'q&quot;&lt;&gt;&#10;.txt', 'C:/Data', 'q%22%3C%3E%0A.txt'],
    [{ rootPath: 'C:/', linkProtocol: 'file://', linkRoot: 'C:/' }, 'a.jpg', 'C:/Pics', 'file://C:/Pics/a.jpg'],
    [{ onlyLinkExtensions: ['jpg', 'png'] }, 'a.jpg', 'C:/Data/Pics', 'Pics/a.jpg'],
    [{ onlyLinkExtensions: ['jpg', 'png'] }, 'A.JPG', 'C:/Data/Pics', null],
    [{ onlyLinkExtensions: ['jpg', 'png'] }, 'readme.txt', 'C:/Data', null],
    [{ linkProtocol: 'file://', linkRoot: 'C:/Data/', userAgent: 'Mozilla/4.0 (compatible; MSIE 8.0)' }, 'a.jpg', 'C:/Data/Pics',
      "javascript:alert('Internet Explorer does not allow linking to local files...')"],
    // POSIX roots: file:/// links, a backslash is a name character.
    [{ posix: true, rootPath: '/home/u/data', linkProtocol: 'file://', linkRoot: '/home/u/data/' }, 'a\\b.txt', '/home/u/data/Pics',
      'file:///home/u/data/Pics/a%5Cb.txt'],
    [{ posix: true, rootPath: '/', linkProtocol: 'file://', linkRoot: '/' }, 'x.txt', '/etc', 'file:///etc/x.txt'],
    // A link root that is a path is encoded as the folder is; a web address is taken as written.
    [{ posix: true, rootPath: '/srv/my data?', linkProtocol: 'file://', linkRoot: '/srv/my data?/' }, 'a.txt', '/srv/my data?/100%',
      'file:///srv/my%20data%3F/100%25/a.txt'],
    [{ linkProtocol: 'file://', linkRoot: 'C:/My Docs #1/' }, 'readme.txt', 'C:/Data', 'file://C:/My%20Docs%20%231/readme.txt'],
    [{ linkRoot: 'http://example.org/a%20b/?x=' }, 'readme.txt', 'C:/Data', 'http://example.org/a%20b/?x=readme.txt'],
    // Links never run script: a name that reads as a scheme stays relative,
    // a link root (or a crafted record) with another scheme gives no link.
    [{ posix: true, rootPath: '/r' }, 'javascript:window.x=1', '/r', './javascript:window.x=1'],
    [{ posix: true, rootPath: '/r' }, 'a:b', '/r/x:y', './x:y/a:b'],
    [{ posix: true, rootPath: '/r' }, 'a:b', '/r/sub', 'sub/a:b'],
    [{ linkRoot: 'javascript:alert(1)//' }, 'a.txt', 'C:/Data', null],
    [{ linkRoot: 'JavaScript:alert(1)//' }, 'a.txt', 'C:/Data', null],
    [{ linkRoot: 'data:text/html,' }, 'a.txt', 'C:/Data', null],
    [{ linkProtocol: 'vbscript:', linkRoot: 'x/' }, 'a.txt', 'C:/Data', null],
    [{ linkRoot: 'smb://nas/share/' }, 'a.txt', 'C:/Data', 'smb://nas/share/a.txt'],
    [{ posix: true, rootPath: '/r', linkProtocol: 'file://', linkRoot: '/srv/a\\b/' }, 'x.txt', '/r', 'file:///srv/a%5Cb/x.txt'],
  ];
  for (const [overrides, name, folder, expected] of cases) {
    const settings = { ...windows, ...overrides };
    assert.strictEqual(fileLinkTarget(name, folder, settings), expected, `${name} in ${folder} with ${JSON.stringify(overrides)}`);
  }
});

test('debounce calls once, after the last call of a burst, with its arguments', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { debounce } = require('../../template/script/dom.js');
  const calls = [];
  const receiver = { name: 'r' };
  const debounced = debounce(function (x) { calls.push([this.name, x]); }, 250);
  debounced.call(receiver, 1);
  t.mock.timers.tick(200);
  debounced.call(receiver, 2);
  t.mock.timers.tick(249);
  assert.deepStrictEqual(calls, []);
  t.mock.timers.tick(1);
  assert.deepStrictEqual(calls, [['r', 2]]);

  const immediate = debounce((x) => calls.push(['now', x]), 250, true);
  immediate(3);
  immediate(4);
  t.mock.timers.tick(250);
  immediate(5);
  assert.deepStrictEqual(calls, [['r', 2], ['now', 3], ['now', 5]]);
});

test('name sort keys are the locale lower-casing, also where it is not the plain one', async () => {
  const names = ['Işık', 'İstanbul', 'ÌLE', 'Straße', 'ÉTÉ', 'x&amp;Y'];
  // The module picks its lower-casing as it loads: each call loads a copy of its own.
  const moduleUrl = pathToFileURL(path.resolve(__dirname, '../../template/script/table_sort.js')).href;
  let copies = 0;
  const keysOf = async () => {
    const { virtualTableSortKeys } = await import(`${moduleUrl}?copy=${++copies}`);
    return virtualTableSortKeys({ sorter: 'text', text: (i) => names[i] }, names.length).values;
  };
  assert.deepStrictEqual(await keysOf(), names.map((name) => name.toLocaleLowerCase()));
  // A Turkish page: "I" lower-cases to a dotless "ı".
  const own = Object.getOwnPropertyDescriptor(String.prototype, 'toLocaleLowerCase');
  const plain = own.value;
  String.prototype.toLocaleLowerCase = function () { return plain.call(this, 'tr'); };
  try {
    assert.deepStrictEqual(await keysOf(), ['ışık', 'istanbul', 'ìle', 'straße', 'été', 'x&amp;y']);
  } finally {
    Object.defineProperty(String.prototype, 'toLocaleLowerCase', own);
  }
});

test('a column of sizes as shown sorts by their bytes, a single byte included', () => {
  const { virtualTableSortKeys } = require('../../template/script/table_sort.js');
  // The first size decides that the column holds sizes.
  const shown = [1, 2048, 3, 1536 * 1024, 0].map(bytesToSize);
  assert.deepStrictEqual(shown, ['1 byte', '2 KB', '3 bytes', '1.5 MB', '0 bytes']);
  const keys = virtualTableSortKeys({ sorter: 'text', text: (i) => shown[i] }, shown.length).values;
  assert.deepStrictEqual(Array.from(keys), [1, 2048, 3, 1.5 * 1024 * 1024, 0]);
});

test('a sort by one or by several columns keeps equal rows in build order', () => {
  const { virtualTableSortOrder, virtualTableReversedOrder } = require('../../template/script/table_sort.js');
  const names = { values: ['b', 'a', 'b', 'a', 'c'] };
  const sizes = { values: Float64Array.from([2, 1, -Infinity, 1, 2]) };
  assert.deepStrictEqual(virtualTableSortOrder(5, [{ keys: names, sign: 1 }]), [1, 3, 0, 2, 4]);
  assert.deepStrictEqual(virtualTableSortOrder(5, [{ keys: names, sign: -1 }]), [4, 0, 2, 1, 3]);
  assert.deepStrictEqual(virtualTableSortOrder(5, [{ keys: sizes, sign: -1 }]), [0, 4, 1, 3, 2]);
  assert.deepStrictEqual(virtualTableSortOrder(5, [{ keys: sizes, sign: 1 }, { keys: names, sign: -1 }]),
    [2, 1, 3, 4, 0]);
  // A second click turns the last order round instead of sorting again: the
  // same rows as a sort the other way, ties still in build order.
  for (const keys of [names, sizes, { values: ['x', 'x', 'x'] }, { values: [] }]) {
    const count = keys.values.length;
    for (const sign of [1, -1]) {
      assert.deepStrictEqual(virtualTableReversedOrder(virtualTableSortOrder(count, [{ keys, sign }]), keys.values),
        virtualTableSortOrder(count, [{ keys, sign: -sign }]));
    }
  }
});
