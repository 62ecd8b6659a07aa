// A vertical splitter: the container's first child becomes the left
// pane, its second the right pane, with a bar of class "vsplitbar" between
// them. The bar is dragged with the mouse; the link inside it, once focused,
// moves the bar by 8 px with the left and right arrow keys. Triggering the
// event "resize" on the container lays the panes out again for its current
// size, keeping the left pane's width. While options.collapsed() is true the
// bar hides, the right pane takes the whole width and the left pane is left
// to the page's style sheet (a panel of its own).
//   makeVerticalSplitter(container, { sizeLeft: px, collapsed: fn }) -> { leftWidth(), setLeftWidth(px), layout() }

import { contentHeight, on } from './dom.js';
import { pageTexts } from './page_texts.js';

export function makeVerticalSplitter(container, options) {
  const left = container.children[0];
  const right = container.children[1];
  const bar = document.createElement('div');
  bar.className = 'vsplitbar';
  const handle = document.createElement('a');
  handle.href = '#';
  handle.setAttribute('aria-label', pageTexts.labels.splitter);
  bar.appendChild(handle);
  container.insertBefore(bar, right);

  // The panes' top borders count in their height; the bar is 4 wide plus its border.
  left.style.boxSizing = 'border-box';
  right.style.boxSizing = 'border-box';
  let leftWidth = (options && options.sizeLeft) || 200;
  const collapsed = (options && options.collapsed) || function () { return false; };

  function clampLeft(px) {
    const room = container.clientWidth - bar.offsetWidth;
    return Math.max(0, Math.min(px, Math.max(0, room)));
  }

  function layout() {
    const height = contentHeight(container);
    if (collapsed()) {
      for (const el of [left, bar]) el.style.float = el.style.width = el.style.height = '';
      bar.style.display = 'none';
      right.style.float = right.style.width = '';
      right.style.height = height + 'px';
      return;
    }
    bar.style.display = '';
    for (const el of [left, bar, right]) el.style.float = 'left';
    leftWidth = clampLeft(leftWidth);
    for (const el of [left, bar, right]) el.style.height = height + 'px';
    left.style.width = leftWidth + 'px';
    right.style.width = Math.max(0, container.clientWidth - leftWidth - bar.offsetWidth) + 'px';
  }

  function setLeftWidth(px) {
    leftWidth = px;
    layout();
  }

  on(bar, 'mousedown', function (event) {
    if (event.button !== 0) return;
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = leftWidth;
    const stopMove = on(document, 'mousemove', function (move) {
      move.preventDefault();
      setLeftWidth(startWidth + move.clientX - startX);
    });
    const stopUp = on(document, 'mouseup', function () {
      stopMove();
      stopUp();
    });
  });
  on(handle, 'click', function (event) { event.preventDefault(); });
  on(handle, 'keydown', function (event) {
    if (event.key === 'ArrowRight') setLeftWidth(leftWidth + 8);
    else if (event.key === 'ArrowLeft') setLeftWidth(leftWidth - 8);
    else return;
    event.preventDefault();
  });
  on(container, 'resize', layout);

  layout();
  return { leftWidth: function () { return leftWidth; }, setLeftWidth: setLeftWidth, layout: layout };
}
