'use strict';
// The export's text formats in node: plain, JSON and CSV, the field table,
// full paths and names that would break a careless format.
const test = require('node:test');
const assert = require('node:assert/strict');
const { buildExportText } = require('../../template/script/export_text.js');

// The page's own decoding of record text (the viewer's text script).
const { decodeHtmlText } = require('../../template/script/text.js');
const isoDate = (t) => new Date(t * 1000).toISOString();
const windowsEnv = { decode: decodeHtmlText, isoDate, separator: '\\' };
const posixEnv = { decode: decodeHtmlText, isoDate, separator: '/' };

const noColumns = { path: false, type: false, size: false, date: false };
const allColumns = { path: true, type: true, size: true, date: true };
function options(format, extra = {}) {
  return { files: true, dirs: true, fullPath: false, columns: noColumns, format, ...extra };
}

// A folder listing of C:/Data: folder sizes are numbers, file sizes text (the
// JSON writes them all as numbers, a missing one as null).
const listing = [
  { name: 'Pics', path: 'C:\\Data', type: 'dir', size: 2048, date: '1589457300' },
  { name: 'readme.txt', path: 'C:\\Data', type: 'file', size: '1200', date: '1589457000' },
  { name: 'x&amp;y.txt', path: 'C:\\Data', type: 'file', size: '5', date: '' },
  { name: 'b.jpg', path: 'C:\\Data', type: 'file', size: '', date: '-' },
];

test('plain, JSON and CSV of a listing with every column', () => {
  assert.equal(buildExportText(listing, options('plain', { columns: allColumns }), windowsEnv),
      'Pics\nreadme.txt\nx&y.txt\nb.jpg\n');
  assert.equal(buildExportText(listing, options('json', { columns: allColumns }), windowsEnv), [
    '[',
    '{"name":"Pics","path":"C:\\\\Data","type":"dir","size":2048,"date":"2020-05-14T11:55:00.000Z"},',
    '{"name":"readme.txt","path":"C:\\\\Data","type":"file","size":1200,"date":"2020-05-14T11:50:00.000Z"},',
    '{"name":"x&y.txt","path":"C:\\\\Data","type":"file","size":5,"date":""},',
    '{"name":"b.jpg","path":"C:\\\\Data","type":"file","size":null,"date":""}',
    ']'].join('\n'));
  assert.equal(buildExportText(listing, options('csv', { columns: allColumns }), windowsEnv), [
    '"Name","Path","Type","Size","Date"',
    '"Pics","C:\\Data","dir","2048","2020-05-14T11:55:00.000Z"',
    '"readme.txt","C:\\Data","file","1200","2020-05-14T11:50:00.000Z"',
    '"x&y.txt","C:\\Data","file","5",""',
    '"b.jpg","C:\\Data","file","",""',
    ''].join('\n'));
});

test('options choose the items and the fields; nothing exported gives the empty forms', () => {
  const cases = [
    // [options, expected text]
    [options('plain', { dirs: false }), 'readme.txt\nx&y.txt\nb.jpg\n'],
    [options('plain', { files: false }), 'Pics\n'],
    [options('plain', { files: false, dirs: false }), ''],
    [options('json', { files: false, dirs: false, columns: allColumns }), '[\n\n]'],
    [options('csv', { files: false, dirs: false, columns: allColumns }), '"Name","Path","Type","Size","Date"\n'],
    [options('csv', { dirs: false, columns: { ...noColumns, size: true } }),
      '"Name","Size"\n"readme.txt","1200"\n"x&y.txt","5"\n"b.jpg",""\n'],
    [options('json', { files: false, columns: { ...noColumns, type: true, date: true } }),
      '[\n{"name":"Pics","type":"dir","date":"2020-05-14T11:55:00.000Z"}\n]'],
  ];
  for (const [opts, expected] of cases) {
    assert.equal(buildExportText(listing, opts, windowsEnv), expected, JSON.stringify(opts));
  }
  assert.equal(buildExportText([], options('json'), windowsEnv), '[\n\n]');
});

test('full path adds one separator of the snapshot, none after a root', () => {
  const cases = [
    // [item path, env, expected plain line]
    ['C:\\data', windowsEnv, 'C:\\data\\a.txt\n'],
    ['C:\\', windowsEnv, 'C:\\a.txt\n'],
    ['\\\\nas\\share', windowsEnv, '\\\\nas\\share\\a.txt\n'],
    ['/home/u/data', posixEnv, '/home/u/data/a.txt\n'],
    ['/', posixEnv, '/a.txt\n'],
    ['/a&amp;b', posixEnv, '/a&b/a.txt\n'],
  ];
  for (const [path, env, expected] of cases) {
    const items = [{ name: 'a.txt', path, type: 'file', size: '1', date: '0' }];
    assert.equal(buildExportText(items, options('plain', { fullPath: true }), env), expected, path);
  }
  const items = [{ name: 'a.txt', path: '/x', type: 'file', size: 1, date: 0 }];
  assert.equal(buildExportText(items, options('csv', { fullPath: true, columns: { ...noColumns, path: true } }), posixEnv),
      '"Name","Path"\n"/x/a.txt","/x"\n');
});

test('any name keeps JSON valid, one object per line, and CSV fields intact', () => {
  const names = [
    'he said &quot;hi&quot;.txt', 'back\\slash', 'tab\there', 'line&#10;break', '&#1;&#31;ctl',
    'sep\u2028and\u2029para', '},{"name":"x"}', 'a,b', '&lt;script&gt;', 'star&#42;name', '😀 emoji',
  ];
  const items = names.map((name) => ({ name, path: '/d', type: 'file', size: 3, date: '-' }));
  const json = buildExportText(items, options('json', { columns: allColumns }), posixEnv);
  const lines = json.split('\n');
  assert.equal(lines.length, names.length + 2);
  assert.ok(!/[\u2028\u2029]/.test(json), 'line and paragraph separators escaped');
  const parsed = JSON.parse(json);
  assert.deepEqual(parsed.map((o) => o.name), names.map(decodeHtmlText));
  assert.ok(parsed.every((o) => o.date === '' && o.size === 3 && o.path === '/d'));

  const csv = buildExportText(items.slice(0, 1).concat(items.slice(7, 8)), options('csv', { columns: allColumns }), posixEnv);
  assert.equal(csv, '"Name","Path","Type","Size","Date"\n' +
      '"he said ""hi"".txt","/d","file","3",""\n' +
      '"a,b","/d","file","3",""\n');
});

test('a date outside the date range or not a whole number gives an empty field', () => {
  for (const date of ['', '-', 'x', '1e99', '99999999999999999', 8.64e15]) {
    const items = [{ name: 'a', path: '/', type: 'file', size: 0, date }];
    assert.equal(buildExportText(items, options('csv', { columns: { ...noColumns, date: true } }), posixEnv),
        '"Name","Date"\n"a",""\n', String(date));
  }
  const items = [{ name: 'a', path: '/', type: 'file', size: 0, date: '-86400' }];
  assert.equal(buildExportText(items, options('csv', { columns: { ...noColumns, date: true } }), posixEnv),
      '"Name","Date"\n"a","1969-12-31T00:00:00.000Z"\n');
});

test('CSV cells a spreadsheet would run as formulas are prefixed with an apostrophe; plain and JSON stay exact', () => {
  const names = ['=1+1', '+x', '-rf', '@sum(a)', '\ttab', '\rcr', 'a=b', '\'quoted', 'plain-name', '&#13;ref'];
  const items = names.map((name) => ({ name, path: '=/srv', type: 'file', size: '-1', date: '' }));
  const csv = buildExportText(items, options('csv', { columns: { ...noColumns, path: true, size: true } }), posixEnv);
  assert.equal(csv, '"Name","Path","Size"\n' + [
    "'=1+1", "'+x", "'-rf", "'@sum(a)", "'\ttab", "'\rcr", 'a=b', "'quoted", 'plain-name', "'\rref",
  ].map((n) => `"${n}","'=/srv","'-1"\n`).join(''));
  // Full paths start with the path, so the name's first character no longer leads.
  assert.equal(buildExportText(items.slice(0, 1), options('csv', { fullPath: true }), posixEnv), '"Name"\n"\'=/srv/=1+1"\n');
  const decoded = names.map((n) => decodeHtmlText(n));
  assert.equal(buildExportText(items, options('plain'), posixEnv), decoded.map((n) => `${n}\n`).join(''));
  assert.deepEqual(JSON.parse(buildExportText(items, options('json'), posixEnv)).map((o) => o.name), decoded);
});
