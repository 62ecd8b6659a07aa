// Scrolling a box of the folder tree, as little as it takes, so that a
// rectangle (in the page's coordinates) shows inside it.

export function scrollToShow(box, rect) {
  const view = box.getBoundingClientRect();
  const top = view.top + box.clientTop;
  const left = view.left + box.clientLeft;
  const shift = function (start, end, viewStart, viewSize) {
    if (start < viewStart) return start - viewStart;
    if (end > viewStart + viewSize) return Math.min(end - viewStart - viewSize, start - viewStart);
    return 0;
  };
  const down = shift(rect.top, rect.bottom, top, box.clientHeight);
  const right = shift(rect.left, rect.right, left, box.clientWidth);
  if (down) box.scrollTop += down;
  if (right) box.scrollLeft += right;
}
