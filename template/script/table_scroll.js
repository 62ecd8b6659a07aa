// Where the virtual table's view stands in its list and which rows it draws,
// from plain numbers only: the table measures, this works out.
//
//   scrollGeometry({ view, rowCount, pitch, start, scrollTop, maxScrollHeight })
//     view: the visible height; pitch: the row height; start: where row 0
//     starts in the scrolled content; maxScrollHeight: the longest scroll range
//     -> { view, height (of all rows as laid out), scaled (the list is longer
//        than the scroll range, which then maps onto it), start, range (the
//        scroll range, when scaled), exact, offset, visible (rows a view holds) }
//     exact is the row at the top of the view (with its fraction scrolled
//     away) and offset the place of that row's top below the first row's place.
//   rowsToDraw(g, rowCount, pitch, drawn) -> { first, last, above, below } or null
//     the rows to draw for geometry g and the gaps above and below them (in
//     pixels, below the band); null when the rows drawn ({ first, last }, or
//     null to draw anew) already cover the view.

export function scrollGeometry(m) {
  const pitch = m.pitch;
  const rowCount = m.rowCount;
  const view = m.view;
  const full = rowCount * pitch;
  const height = Math.min(full, m.maxScrollHeight);
  const scaled = height < full;
  const visible = Math.ceil(view / pitch) + 1;
  const start = m.start;
  const scrollTop = m.scrollTop;
  if (!scaled) {
    const top = Math.max(0, scrollTop - start);
    return { view: view, height: height, scaled: false, start: start, exact: Math.min(top / pitch, rowCount - 1),
      offset: top, visible: visible };
  }
  // A list longer than the scroll range: at its top the first row stands
  // below the headings, at its end the last row ends at the bottom of the
  // view, and in between the rows move in step with the scroll bar.
  const range = Math.max(1, start + height - view);
  const progress = Math.min(1, Math.max(0, scrollTop / range));
  return { view: view, height: height, scaled: true, start: start, range: range,
    exact: Math.min(progress * Math.max(0, rowCount - view / pitch), rowCount - 1),
    offset: scrollTop - start * progress, visible: visible };
}

export function rowsToDraw(g, rowCount, pitch, drawn) {
  const topRow = Math.max(0, Math.floor(g.exact));
  // Half a view above and below: a jump of a view or more draws fewer new
  // rows in its frame, and a small scroll still redraws only now and then.
  const margin = Math.max(10, Math.ceil(g.visible / 2));
  if (!g.scaled) {
    const needFirst = Math.max(0, topRow - 2);
    const needLast = Math.min(rowCount - 1, topRow + g.visible + 2);
    if (drawn && drawn.first >= 0 && drawn.first <= needFirst && drawn.last >= needLast) return null;
    // Drawing starts at an even row, so the stripes keep their rows.
    const first = Math.max(0, topRow - margin) & ~1;
    const last = Math.min(rowCount - 1, topRow + g.visible + margin);
    return { first: first, last: last, above: first * pitch, below: (rowCount - 1 - last) * pitch };
  }
  // A list longer than the scroll range: the rows at the top of the view
  // are drawn where the view is, at every scroll. The row at the top of the
  // view may stand up to the headings' height below it, so rows above it
  // are drawn too.
  const first = Math.max(0, topRow - Math.ceil(g.start / pitch) - 1) & ~1;
  const last = Math.min(rowCount - 1, topRow + g.visible + 2);
  // Never past the end of the scroll range, which would lengthen the list
  // and let the next scroll move the rows further down.
  const drawnHeight = (last - first + 1) * pitch;
  const above = Math.max(0, Math.min(g.offset - (g.exact - first) * pitch, g.height - drawnHeight));
  return { first: first, last: last, above: above, below: g.height - above - drawnHeight };
}
