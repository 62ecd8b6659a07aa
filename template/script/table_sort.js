// The sort of the virtual table's rows, by the sort rules of virtual_table.js,
// from plain values only: a column's keys, the order of the rows by one or
// several keys, that order the other way round, and the sort that clicks on
// the headings ask for.
//
//   createTableSorter(columns, rowCount, initialOrder) -> sorter
//     initialOrder: 1 when a heading's first click sorts descending, else 0
//     sorter.click(column, addKey)  a click on a heading (Shift-click: addKey)
//     sorter.start(keys)            the keys ([[column, descending], ...]) to open with
//     sorter.keys()                 the keys in force: [[column, descending], ...]
//     sorter.sortedOrder()          the build indexes in the order they give

import { measurePageStep } from './dom.js';
import { pageTexts } from './page_texts.js';

// Sizes are read back by the units the page shows them in (its texts).
// The longer unit is tried first, so that "bytes" is not read as "byte".
const sizeUnits = pageTexts.sizeUnits.map(function (unit, i) { return [unit, Math.pow(1024, i)]; })
    .concat([[pageTexts.oneByteUnit, 1]]).sort(function (a, b) { return b[0].length - a[0].length; });
const sizeUnitFactors = new Map(sizeUnits.map(function (entry) { return [entry[0].toLowerCase(), entry[1]]; }));
const sizeUnitChoice = '(' + sizeUnits.map(function (entry) {
  return entry[0].replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');
}).join('|') + ')';
const sizeWithUnitPattern = new RegExp('^[-+]?\\d*\\.?\\d+\\s*' + sizeUnitChoice + '$', 'i');
const sizeUnitAtEnd = new RegExp(sizeUnitChoice + '\\s*$', 'i');

function sizeWithUnitValue(text) {
  const match = sizeUnitAtEnd.exec(text);
  const factor = match ? sizeUnitFactors.get(match[1].toLowerCase()) : 1;
  return parseFloat(text) * factor;
}

// A number key; one that is not a number (a size or time that could not be
// read) becomes -Infinity once here, so the comparison stays one order, the
// same in every engine, with no test of its own.
function numericSortKey(value) {
  return value === value ? value : -Infinity;
}

// Names sort by the script's locale lower-casing. It differs from the plain
// one only in Turkish, Azeri and Lithuanian, whose letters the probe holds;
// everywhere else the plain one gives the same text, many times faster in
// some engines (a quarter of a second for 200,000 names in WebKit).
const sortLowerCase = (function () {
  const probe = 'I\u00cc\u00cd\u0128\u0130';
  if (probe.toLocaleLowerCase() === probe.toLowerCase()) return function (text) { return text.toLowerCase(); };
  return function (text) { return text.toLocaleLowerCase(); };
}());

// One column's sort keys, in build order: { values }, numbers or lower-case texts.
export function virtualTableSortKeys(column, rowCount) {
  if (column.sorter === 'datasort') {
    const values = new Float64Array(rowCount);
    for (let i = 0; i < rowCount; i++) {
      const raw = column.sortValue(i);
      values[i] = numericSortKey(Number(raw === null || raw === undefined || raw === '' ? column.text(i) : raw));
    }
    return { values: values };
  }
  let bySize = false;
  for (let i = 0; i < rowCount; i++) {
    const text = column.text(i).trim();
    if (text === '') continue;
    bySize = sizeWithUnitPattern.test(text);
    break;
  }
  if (bySize) {
    const values = new Float64Array(rowCount);
    for (let i = 0; i < rowCount; i++) values[i] = numericSortKey(sizeWithUnitValue(column.text(i)));
    return { values: values };
  }
  const values = new Array(rowCount);
  for (let i = 0; i < rowCount; i++) values[i] = sortLowerCase(column.text(i));
  return { values: values };
}

// The build indexes sorted by the keys ([{ keys, sign }]), equal rows in
// build order. Sorted from build order each time, like the first sort.
export function virtualTableSortOrder(rowCount, sortKeys) {
  const order = new Array(rowCount);
  for (let i = 0; i < rowCount; i++) order[i] = i;
  if (sortKeys.length === 1) {
    // One column, the usual click: one comparison with no loop around it,
    // which big lists notice.
    const values = sortKeys[0].keys.values;
    const sign = sortKeys[0].sign;
    order.sort(function (a, b) {
      const x = values[a];
      const y = values[b];
      return x < y ? -sign : x > y ? sign : a - b;
    });
    return order;
  }
  order.sort(function (a, b) {
    for (let k = 0; k < sortKeys.length; k++) {
      const values = sortKeys[k].keys.values;
      const x = values[a];
      const y = values[b];
      // Numbers and texts alike: no key is NaN (see numericSortKey).
      const c = x < y ? -1 : x > y ? 1 : 0;
      if (c !== 0) return sortKeys[k].sign * c;
    }
    return a - b;
  });
  return order;
}

// The same rows by the same single key the other way round, from an order
// already sorted by it: reversed, with each run of equal keys put back in
// build order. What a second click on a heading asks, in one pass.
export function virtualTableReversedOrder(sorted, values) {
  const n = sorted.length;
  const order = new Array(n);
  let out = 0;
  for (let end = n; end > 0;) {
    let start = end - 1;
    while (start > 0 && values[sorted[start - 1]] === values[sorted[end - 1]]) start--;
    for (let i = start; i < end; i++) order[out++] = sorted[i];
    end = start;
  }
  return order;
}

export function createTableSorter(columns, rowCount, initialOrder) {
  const clickCounts = columns.map(function () { return initialOrder; });
  const keysByColumn = [];
  let sortList = [];
  let sortedByOne = null;  // { column, sign, order } of the last sort by one column

  function click(column, addKey) {
    const descending = clickCounts[column] % 2;
    clickCounts[column]++;
    if (!addKey) {
      sortList = [[column, descending]];
    } else {
      const existing = sortList.find(function (key) { return key[0] === column; });
      if (existing) existing[1] = descending;
      else sortList.push([column, descending]);
    }
  }

  // Opens in the order of keys, as if the headings had been clicked so:
  // further clicks go on from it.
  function start(keys) {
    sortList = keys.map(function (key) { return [key[0], key[1]]; });
    for (const key of sortList) clickCounts[key[0]] = key[1] + 1;
  }

  function sortedOrder() {
    const sortKeys = measurePageStep('lumenfold:sort-keys', function () {
      return sortList.map(function (key) {
        if (!keysByColumn[key[0]]) keysByColumn[key[0]] = virtualTableSortKeys(columns[key[0]], rowCount);
        return { keys: keysByColumn[key[0]], sign: key[1] ? -1 : 1 };
      });
    });
    return measurePageStep('lumenfold:sort-order', function () {
      if (sortKeys.length !== 1) return virtualTableSortOrder(rowCount, sortKeys);
      const column = sortList[0][0];
      const sign = sortKeys[0].sign;
      const again = sortedByOne && sortedByOne.column === column && sortedByOne.sign === -sign;
      const sorted = again ? virtualTableReversedOrder(sortedByOne.order, sortKeys[0].keys.values)
        : virtualTableSortOrder(rowCount, sortKeys);
      sortedByOne = { column: column, sign: sign, order: sorted };
      return sorted;
    });
  }

  return { click: click, start: start, keys: function () { return sortList; }, sortedOrder: sortedOrder };
}
