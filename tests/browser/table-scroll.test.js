'use strict';
// The virtual table's scroll mapping in node: at every scroll position the
// rows drawn cover the view, the gaps keep the scroll range the list's, and
// the ends of the range show the first and the last row, for a list that
// fits the scroll range and for one mapped onto it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { scrollGeometry, rowsToDraw } = require('../../template/script/table_scroll.js');

test('the rows drawn cover the view at every scroll position, up to the last row', () => {
  const pitch = 20;
  const view = 400;
  const start = 30;  // the headings above row 0
  const maxScrollHeight = 8000000;
  for (const rowCount of [1, 7, 1000, 1000000]) {
    const probe = scrollGeometry({ view, rowCount, pitch, start, scrollTop: 0, maxScrollHeight });
    // The furthest the box scrolls: its content (headings and rows) less the view.
    const end = probe.scaled ? probe.range : Math.max(0, start + probe.height - view);
    const steps = 500;
    for (let step = 0; step <= steps; step++) {
      const scrollTop = Math.round(end * step / steps);
      const g = scrollGeometry({ view, rowCount, pitch, start, scrollTop, maxScrollHeight });
      const rows = rowsToDraw(g, rowCount, pitch, null);
      const where = `${rowCount} rows, scrolled to ${scrollTop}`;
      assert.equal(rows.first % 2, 0, `${where}: drawing starts at an even row`);
      assert.ok(rows.first >= 0 && rows.first <= Math.floor(g.exact), `${where}: the row at the top is drawn`);
      assert.ok(rows.last <= rowCount - 1, `${where}: no row past the last`);
      assert.ok(rows.last >= Math.min(rowCount - 1, Math.floor(g.exact) + g.visible - 1),
        `${where}: the rows down to the bottom of the view are drawn`);
      assert.ok(rows.above >= 0 && rows.below >= 0, `${where}: no gap is negative`);
      assert.ok(Math.abs(rows.above + (rows.last - rows.first + 1) * pitch + rows.below - g.height) < 1e-6,
        `${where}: gaps and rows make up the whole scroll height`);
      if (step === 0) assert.deepEqual([rows.first, rows.above], [0, 0], `${where}: the list starts at its top`);
      if (step === steps) assert.equal(rows.last, rowCount - 1, `${where}: the end shows the last row`);
    }
  }
});

test('rows already drawn around the view are kept; a scroll past them draws anew', () => {
  const g = (scrollTop) => scrollGeometry({ view: 400, rowCount: 1000, pitch: 20, start: 0, scrollTop, maxScrollHeight: 8000000 });
  const drawn = rowsToDraw(g(2000), 1000, 20, null);
  assert.equal(rowsToDraw(g(2000 + 5 * 20), 1000, 20, drawn), null, 'a small scroll within the margin');
  const moved = rowsToDraw(g(2000 + 40 * 20), 1000, 20, drawn);
  assert.ok(moved && moved.first > drawn.first, 'a scroll past the margin');
  assert.notEqual(rowsToDraw(g(2000), 1000, 20, null), null, 'nothing drawn yet: always drawn');
});
