// The table of every view that lists rows: the folder listing,
// search results and any later view. It keeps only the rows in view, plus a
// margin of half a view, in the document and draws the others as the list
// scrolls; gaps above and below the drawn rows keep the scroll bar true to
// the whole list.
// Rows have one fixed height per layout (cells do not wrap), measured from
// the drawn rows, so the place of any row is known without drawing it.
// Sorting sorts the data: each column's keys are worked out once per table.
//
//   createVirtualTable(container, spec) -> table; replaces container's content
//     spec.id, spec.className    the table element's id and classes
//     spec.before                markup put before the table (scrolls with it)
//     spec.bandHeight            pixels kept free between the headings and the
//                                first row (room for `before`)
//     spec.columns[]             { heading (text), tooltip (of the heading, optional), widthClass (a class of its col element, which
//                                  the style sheet gives a width; columns without one
//                                  share the rest),
//                                  sorter: 'datasort' or null, text(i), sortValue(i) }
//         text(i):      the cell's text as shown (what the sort reads without a
//                       data-sort value, and what chooses the parser of a column
//                       without a sorter)
//         sortValue(i): for 'datasort' columns, the raw value; '' or null reads text(i)
//     spec.rowCount, spec.renderRow(i) -> the markup of the row built i-th ('<tr>…</tr>')
//     spec.initialOrder          'desc' or 'asc': the first click's direction
//     spec.initialSort           [[column, descending (1 or 0)], ...]: the order
//                                the table opens in (optional; clicks go on from it)
//     spec.onSort(keys)          after every sort by the reader, with its keys (optional)
//     spec.onEnter(tr), spec.onBack()   Enter and Backspace in the list (optional)
//   table.element                the table
//   table.sortBy(column, addKey) as a click on a heading (Shift-click: addKey)
//   table.order()                the build indexes in the order shown (a copy)
//   table.cursor(), table.setCursor(position)   the highlighted row's place
//   table.cursorRow()            the highlighted row's element, when drawn
//   table.markRow(i, className)  gives the row built i-th the class (and no other
//                                row), wherever it is drawn, and scrolls it into view
//   table.redraw()               after the list's size changed
//   table.destroy()              drops the listeners (the next view's table replaces it)
//
// Sort rules: the first click on a heading sorts descending or ascending as
// spec.initialOrder says, further clicks alternate, per heading. Shift-click
// adds the column as a further key. Rows that compare equal keep their build
// order. 'datasort' columns compare numbers; a value that is not a number (a
// size or time that could not be read) is below every number, so those rows
// come last in descending order and first in ascending. Other columns take
// the parser chosen by the trimmed text of the first row whose text is not
// empty: sizes with a unit ("1.5 MB") compare as bytes, anything else as
// lower-case text, untrimmed, so a leading space sorts first. Headings carry
// "header"; a descending key "headerSortUp", an ascending one "headerSortDown".

import { afterNextPaint, escapeHtml, on, setBusy } from './dom.js';
import { rowsToDraw, scrollGeometry } from './table_scroll.js';
import { createTableSorter } from './table_sort.js';

const virtualTableLimits = {
  // Browsers cap an element's height (some near 17 million pixels); longer
  // lists map their scroll range onto this many pixels.
  maxScrollHeight: 8000000,
  // Sorting more rows than this first shows the busy sign.
  busySortRows: 20000,
};

export function createVirtualTable(container, spec) {
  const rowCount = spec.rowCount;
  const columns = spec.columns;
  const band = spec.bandHeight || 0;
  const initialOrder = spec.initialOrder === 'desc' ? 1 : 0;  // 1 = descending
  const sorter = createTableSorter(columns, rowCount, initialOrder);
  let order = null;  // null: build order
  let pitch = 0;     // row height in pixels, measured
  let drawnFirst = -1;
  let drawnLast = -1;
  let cursor = 0;
  let sorting = false;
  let marked = null;  // { row (build index), className }

  const headingCells = columns.map(function (column) {
    return '<th' + (column.tooltip ? ' title="' + escapeHtml(column.tooltip) + '"' : '') + '>' + escapeHtml(column.heading) + '</th>';
  }).join('');
  const widths = columns.map(function (column) {
    return column.widthClass ? '<col class="' + column.widthClass + '">' : '<col>';
  }).join('');
  const gap = '<tr class="vt_gap"><td colspan="' + columns.length + '"></td></tr>';
  container.innerHTML = (spec.before || '') + '<table id="' + spec.id + '" class="' + spec.className + '">' +
      '<colgroup>' + widths + '</colgroup><thead><tr>' + headingCells + '</tr>' + gap + '</thead>' +
      '<tbody></tbody><tfoot>' + gap + '</tfoot></table>';
  const table = container.querySelector('table');
  const body = table.tBodies[0];
  const headings = Array.prototype.slice.call(table.tHead.rows[0].cells);
  const gapAbove = table.tHead.rows[1].cells[0];
  const gapBelow = table.tFoot.rows[0].cells[0];
  const unbind = [];

  headings.forEach(function (th, column) {
    th.classList.add('header');
    unbind.push(on(th, 'mousedown', function (event) { if (event.shiftKey) event.preventDefault(); }));
    unbind.push(on(th, 'click', function (event) { sortBy(column, event.shiftKey); }));
  });

  function rowAt(position) {
    return order ? order[position] : position;
  }

  // Where row 0 starts, within the scrolled content of the container.
  function rowsTop() {
    const tableTop = table.getBoundingClientRect().top - container.getBoundingClientRect().top -
        container.clientTop + container.scrollTop;
    return tableTop + table.tHead.rows[0].getBoundingClientRect().height + band;
  }

  function setGaps(above, below) {
    gapAbove.style.height = Math.max(0, above) + 'px';
    gapBelow.style.height = Math.max(0, below) + 'px';
  }

  function drawRows(first, last) {
    let html = '';
    for (let p = first; p <= last; p++) html += spec.renderRow(rowAt(p));
    body.innerHTML = html;
    drawnFirst = first;
    drawnLast = last;
    markCursor();
    applyMark();
  }

  function positionOf(row) {
    return order ? order.indexOf(row) : row;
  }

  function applyMark() {
    if (!marked) return;
    const position = positionOf(marked.row);
    if (position < drawnFirst || position > drawnLast) return;
    const tr = body.rows[position - drawnFirst];
    if (tr) tr.classList.add(marked.className);
  }

  function markRow(row, className) {
    if (marked) {
      for (const tr of body.rows) tr.classList.remove(marked.className);
    }
    marked = { row: row, className: className };
    const position = positionOf(row);
    if (position < 0 || position >= rowCount) return;
    scrollToPosition(position);
    draw(false);
    applyMark();
  }

  // The row height: the drawn rows' height over their number. The rows
  // already drawn are measured where they are, so the scroll stays put. A
  // table out of sight (hidden by another view) keeps the height it had.
  function measure() {
    if (drawnFirst < 0) {
      drawRows(0, Math.min(rowCount, 20) - 1);
      setGaps(band, 0);
    }
    const rows = body.rows;
    const height = rows.length ? rows[rows.length - 1].getBoundingClientRect().bottom -
        rows[0].getBoundingClientRect().top : 0;
    if (rows.length && height > 0) pitch = height / rows.length;
    else if (!pitch) pitch = 20;
  }

  // Where the view stands in the list (see table_scroll.js).
  function geometry() {
    // Never more than the window: before the page is laid out the container
    // may be as high as its content, which would draw every row.
    return scrollGeometry({ view: Math.min(container.clientHeight || 600, window.innerHeight || 600),
      rowCount: rowCount, pitch: pitch, start: rowsTop(), scrollTop: container.scrollTop,
      maxScrollHeight: virtualTableLimits.maxScrollHeight });
  }

  function draw(force) {
    if (rowCount === 0) {
      body.innerHTML = '';
      setGaps(band, 0);
      return;
    }
    if (!pitch) measure();
    const rows = rowsToDraw(geometry(), rowCount, pitch, force ? null : { first: drawnFirst, last: drawnLast });
    if (!rows) return;
    drawRows(rows.first, rows.last);
    setGaps(band + rows.above, rows.below);
  }

  function markCursor() {
    if (cursor < drawnFirst || cursor > drawnLast) return;
    const row = body.rows[cursor - drawnFirst];
    if (row) {
      row.classList.add('row_cursor');
      row.setAttribute('aria-selected', 'true');
    }
  }

  function cursorRow() {
    if (rowCount === 0 || cursor < drawnFirst || cursor > drawnLast) return null;
    return body.rows[cursor - drawnFirst] || null;
  }

  // Scrolls so that the row at a position is in view.
  function scrollToPosition(position) {
    if (!pitch) measure();
    const g = geometry();
    if (position === 0) {
      container.scrollTop = 0;
      return;
    }
    // The row's place in the scrolled content, as the rows are drawn now.
    const y = g.start + g.offset + (position - g.exact) * pitch;
    if (y >= container.scrollTop && y + pitch <= container.scrollTop + g.view) return;
    if (g.scaled) {
      container.scrollTop = Math.min(1, position / Math.max(1, rowCount - g.view / pitch)) * g.range;
    } else if (y < container.scrollTop) {
      container.scrollTop = y;
    } else {
      container.scrollTop = y + pitch - g.view;
    }
  }

  function setCursor(position) {
    if (rowCount === 0) return;
    const old = cursorRow();
    if (old) {
      old.classList.remove('row_cursor');
      old.removeAttribute('aria-selected');
    }
    cursor = Math.max(0, Math.min(rowCount - 1, position));
    scrollToPosition(cursor);
    draw(false);
    markCursor();
  }

  function applySort() {
    order = sorter.sortedOrder();
    for (const th of headings) th.classList.remove('headerSortUp', 'headerSortDown');
    for (const key of sorter.keys()) headings[key[0]].classList.add(key[1] ? 'headerSortUp' : 'headerSortDown');
    draw(true);
  }

  function sortBy(column, addKey) {
    if (rowCount === 0 || sorting) return;
    sorter.click(column, addKey);
    if (spec.onSort) spec.onSort(sorter.keys().map(function (key) { return key.slice(); }));
    if (rowCount <= virtualTableLimits.busySortRows) {
      applySort();
      return;
    }
    sorting = true;
    setBusy(container, true);
    afterNextPaint(function () {
      sorting = false;
      // A view shown meanwhile has replaced this table: nothing to sort, but
      // the busy sign goes all the same.
      if (container.contains(table)) applySort();
      setBusy(container, false);
    });
  }

  const keyMoves = {
    ArrowDown: function () { return cursor + 1; },
    ArrowUp: function () { return cursor - 1; },
    PageDown: function () { return cursor + Math.max(1, Math.floor(container.clientHeight / pitch) - 1); },
    PageUp: function () { return cursor - Math.max(1, Math.floor(container.clientHeight / pitch) - 1); },
    Home: function () { return 0; },
    End: function () { return rowCount - 1; },
  };

  unbind.push(on(container, 'keydown', function (event) {
    if (event.target !== container || event.altKey || event.ctrlKey || event.metaKey) return;
    if (keyMoves[event.key]) {
      event.preventDefault();
      setCursor(keyMoves[event.key]());
    } else if (event.key === 'Enter' && spec.onEnter) {
      const row = cursorRow();
      if (row) {
        event.preventDefault();
        spec.onEnter(row);
      }
    } else if (event.key === 'Backspace' && spec.onBack) {
      event.preventDefault();
      spec.onBack();
    }
  }));
  unbind.push(on(container, 'scroll', function () { draw(false); }));
  // A new size of the list area may change the row height and the rows in
  // view. The observer also reports the size it starts with, which changes
  // nothing: the rows stay as drawn.
  let measuredSize = '';
  function remeasure() {
    if (!container.contains(table)) return;
    const size = container.clientWidth + 'x' + container.clientHeight;
    const before = pitch;
    measure();
    if (size === measuredSize && pitch === before) return;
    measuredSize = size;
    draw(true);
  }
  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver(remeasure);
    observer.observe(container);
    unbind.push(function () { observer.disconnect(); });
  } else {
    unbind.push(on(window, 'resize', remeasure));
  }

  container.scrollTop = 0;
  if (spec.initialSort && spec.initialSort.length > 0 && rowCount > 0) {
    sorter.start(spec.initialSort);
    applySort();
  } else {
    draw(true);
  }
  measuredSize = container.clientWidth + 'x' + container.clientHeight;

  return {
    element: table,
    sortBy: sortBy,
    order: function () { return order ? order.slice() : Array.from({ length: rowCount }, function (_, i) { return i; }); },
    cursor: function () { return cursor; },
    setCursor: setCursor,
    cursorRow: cursorRow,
    markRow: markRow,
    redraw: function () { draw(true); },
    destroy: function () { for (const stop of unbind) stop(); },
  };
}
