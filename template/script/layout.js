// The page layout: content area and list heights, the splitter (or on narrow
// screens the tree panel) and re-layout on window resize.

import { $, contentHeight, outerHeightWithMargins, setContentHeight } from './dom.js';
import { bytesToSize } from './format.js';
import { setUpSearchShortcut } from './navigation.js';
import { makeVerticalSplitter } from './splitter.js';
import { isNarrowLayout, setUpTreePanel } from './tree_panel.js';

function setContentAreaHeight() {
  setContentHeight($('#content'),
      outerHeightWithMargins($('#wrapper')) - outerHeightWithMargins($('#app_header')) - 1);
}

// The list area takes what its pane leaves after the lines above and below
// it (the breadcrumb, the footer, and any line another view puts there).
function listPaneLines() {
  const files = $('#list_files');
  return Array.from(files.parentElement.children).filter(function (el) {
    if (el === files) return false;
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.float === 'none' && style.position !== 'absolute' &&
        style.position !== 'fixed';
  });
}

function setListFilesHeight() {
  let used = 0;
  for (const line of listPaneLines()) used += outerHeightWithMargins(line);
  setContentHeight($('#list_files'), contentHeight($('#content')) - used - 1);
}

export function startUpLayout() {
  const totalSize = $('#tot_size');
  totalSize.textContent = bytesToSize(totalSize.textContent);
  $('#loading').remove();
  const content = $('#content');
  content.style.display = 'block';
  setContentAreaHeight();
  // Measured after the first listing has put in its breadcrumb and counts
  // line, and every view its own lines.
  setTimeout(function () {
    setListFilesHeight();
    watchLayoutSizes();
  }, 1);
  makeVerticalSplitter(content, { sizeLeft: 200, collapsed: isNarrowLayout });
  setUpTreePanel();
  setUpSearchShortcut();
}

// The heights above follow the page header and the list pane's other lines,
// whose heights change without the window changing (a title or a line of
// view buttons that wraps on a phone, the comparison bar, the view shown):
// each change lays the page out again.
function watchLayoutSizes() {
  if (typeof ResizeObserver !== 'function') return;
  const heights = new Map();
  const observer = new ResizeObserver(function (entries) {
    let changed = false;
    for (const entry of entries) {
      const height = entry.target.getBoundingClientRect().height;
      if (heights.get(entry.target) !== height) changed = true;
      heights.set(entry.target, height);
    }
    if (changed) relayoutAfterResize();
  });
  observer.observe($('#app_header'));
  for (const el of $('#list_files').parentElement.children) if (el.id !== 'list_files') observer.observe(el);
}

export function relayoutAfterResize() {
  const content = $('#content');
  // Twice: one pass does not always leave the splitter's panes drawn right.
  for (let pass = 0; pass < 2; pass++) {
    setContentAreaHeight();
    content.dispatchEvent(new Event('resize'));
  }
  setListFilesHeight();
}
