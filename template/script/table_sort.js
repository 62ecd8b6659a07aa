"use strict";
// Sortable tables (global): a click on a heading sorts the body by that column,
// first in the table's initial order, then alternating; Shift-click adds the
// column as a further key. Equal rows keep the order the table was built in.
// Headings carry "header"; a descending key "headerSortUp", an ascending one
// "headerSortDown".
//
//   addTableSortParser({ id, is(text, table, cell), format(text, table, cell), type })
//       registers a parser; type is "numeric" or "text". Parsers not named by a
//       column are chosen by is() on the trimmed text of the column's first
//       non-empty cell; the text parser is the fallback.
//   makeTableSortable(table, { sortInitialOrder: 'asc'|'desc',
//                              headers: { columnIndex: { sorter: parserId | false } } })

const tableSortParsers = [];

function addTableSortParser(parser) {
  for (let i = 0; i < tableSortParsers.length; i++) {
    if (tableSortParsers[i].id === parser.id) {
      tableSortParsers[i] = parser;
      return;
    }
  }
  tableSortParsers.push(parser);
}

function findTableSortParser(id) {
  for (const parser of tableSortParsers) if (parser.id === id) return parser;
  return null;
}

const sizeUnitFactors = { bytes: 1, kb: 1024, mb: 1024 * 1024, gb: 1024 * 1024 * 1024,
  tb: 1024 * 1024 * 1024 * 1024 };

// Sizes written with a unit, read with their decimals: "1.5 MB" is 1572864.
addTableSortParser({
  id: 'filesize',
  is: function (text) { return /^[-+]?\d*\.?\d+\s*(bytes|KB|MB|GB|TB)$/i.test(text); },
  format: function (text) {
    const match = /(bytes|KB|MB|GB|TB)\s*$/i.exec(text);
    const factor = match ? sizeUnitFactors[match[1].toLowerCase()] : 1;
    return parseFloat(text) * factor;
  },
  type: 'numeric',
});

// Lower case, not trimmed: the leading space of folder names sorts them first.
addTableSortParser({
  id: 'text',
  is: function () { return true; },
  format: function (text) { return text.toLocaleLowerCase(); },
  type: 'text',
});

function detectTableSortParser(rows, column, table) {
  for (const row of rows) {
    const cell = row.cells[column];
    if (!cell) continue;
    const text = cell.textContent.trim();
    if (text === '') continue;
    for (const parser of tableSortParsers) {
      if (parser.id !== 'text' && parser.is(text, table, cell)) return parser;
    }
    break;
  }
  return findTableSortParser('text');
}

function compareSortValues(a, b, type) {
  if (type === 'numeric') {
    const d = a - b;  // not-a-number compares equal to anything
    return d > 0 ? 1 : d < 0 ? -1 : 0;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

function makeTableSortable(table, options) {
  const settings = options || {};
  const initialOrder = settings.sortInitialOrder === 'desc' ? 1 : 0;  // 1 = descending
  const columnOptions = settings.headers || {};
  const headerRow = table.tHead && table.tHead.rows[0];
  const body = table.tBodies[0];
  if (!headerRow || !body) return;

  const headings = Array.prototype.slice.call(headerRow.cells);
  const clickCounts = headings.map(function () { return initialOrder; });
  let sortList = [];
  let cache = null;  // rows in build order with their values, read at the first sort

  headings.forEach(function (th, column) {
    const opts = columnOptions[column];
    if (opts && opts.sorter === false) return;
    th.classList.add('header');
    on(th, 'mousedown', function (event) { if (event.shiftKey) event.preventDefault(); });
    on(th, 'click', function (event) { sortBy(column, event.shiftKey); });
  });

  function readCache() {
    const rows = Array.prototype.slice.call(body.rows);
    const parsers = headings.map(function (th, column) {
      const opts = columnOptions[column];
      const named = opts && opts.sorter ? findTableSortParser(opts.sorter) : null;
      return named || detectTableSortParser(rows, column, table);
    });
    return {
      parsers: parsers,
      rows: rows.map(function (row, index) {
        const values = parsers.map(function (parser, column) {
          const cell = row.cells[column];
          if (!cell) return '';
          const value = parser.format(cell.textContent, table, cell);
          return parser.type === 'numeric' ? Number(value) : value;
        });
        return { row: row, index: index, values: values };
      }),
    };
  }

  function sortBy(column, addKey) {
    if (body.rows.length === 0) return;
    const order = clickCounts[column] % 2;
    clickCounts[column]++;
    if (!addKey) {
      sortList = [[column, order]];
    } else {
      const existing = sortList.find(function (key) { return key[0] === column; });
      if (existing) existing[1] = order;
      else sortList.push([column, order]);
    }
    if (!cache) cache = readCache();
    const keys = sortList.map(function (key) {
      return { column: key[0], sign: key[1] ? -1 : 1, type: cache.parsers[key[0]].type };
    });
    const sorted = cache.rows.slice().sort(function (a, b) {
      for (const key of keys) {
        const c = compareSortValues(a.values[key.column], b.values[key.column], key.type);
        if (c !== 0) return key.sign * c;
      }
      return a.index - b.index;
    });
    // Rows are moved while the body is out of the document: moving them in
    // place restyles their striped siblings at every step.
    const next = body.nextSibling;
    table.removeChild(body);
    for (const entry of sorted) body.appendChild(entry.row);
    table.insertBefore(body, next);

    for (const th of headings) th.classList.remove('headerSortUp', 'headerSortDown');
    for (const key of sortList) headings[key[0]].classList.add(key[1] ? 'headerSortUp' : 'headerSortDown');
  }
}
