"use strict";
// A vertical splitter (global): the container's first child becomes the left
// pane, its second the right pane, with a bar of class "vsplitbar" between
// them. The bar is dragged with the mouse; the link inside it, once focused,
// moves the bar by 8 px with the left and right arrow keys. Triggering the
// event "resize" on the container lays the panes out again for its current
// size, keeping the left pane's width.
//   makeVerticalSplitter(container, { sizeLeft: px }) -> { leftWidth(), setLeftWidth(px), layout() }

function makeVerticalSplitter(container, options) {
  const left = container.children[0];
  const right = container.children[1];
  const bar = document.createElement('div');
  bar.className = 'vsplitbar';
  const handle = document.createElement('a');
  handle.href = '#';
  handle.setAttribute('aria-label', 'Splitter');
  bar.appendChild(handle);
  container.insertBefore(bar, right);

  for (const el of [left, bar, right]) el.style.float = 'left';
  // The panes' top borders count in their height; the bar is 4 wide plus its border.
  left.style.boxSizing = 'border-box';
  right.style.boxSizing = 'border-box';
  let leftWidth = (options && options.sizeLeft) || 200;

  function clampLeft(px) {
    const room = container.clientWidth - bar.offsetWidth;
    return Math.max(0, Math.min(px, Math.max(0, room)));
  }

  function layout() {
    leftWidth = clampLeft(leftWidth);
    const height = contentHeight(container);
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
