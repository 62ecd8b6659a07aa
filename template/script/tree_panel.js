// The folder tree as a panel on narrow screens: the header's button slides
// it in over the listing; choosing a folder, Esc or a tap beside it closes
// it again. On wide screens the tree is the left pane and the button hides.

import { $, on } from './dom.js';
import { folderTree } from './navigation.js';

// Kept in step with the breakpoint of the narrow style sheet.
const narrowLayout = window.matchMedia ? window.matchMedia('(max-width: 699px)') : { matches: false };

export function isNarrowLayout() {
  return narrowLayout.matches;
}

function treePanelIsOpen() {
  return document.documentElement.classList.contains('tree_panel_open');
}

function setTreePanelOpen(open) {
  document.documentElement.classList.toggle('tree_panel_open', open);
  const button = $('#tree_toggle');
  if (button) button.setAttribute('aria-expanded', String(open));
}

// byPointer: opened by a click or tap, so the tree shows no focus ring yet.
function openTreePanel(byPointer) {
  setTreePanelOpen(true);
  if (folderTree) folderTree.focus(byPointer);
}

// Focus inside the panel goes back to the button that opened it.
export function closeTreePanel() {
  if (!treePanelIsOpen()) return;
  const focusWasInside = $('#treeview').contains(document.activeElement);
  setTreePanelOpen(false);
  if (focusWasInside) $('#tree_toggle').focus();
}

export function setUpTreePanel() {
  const backdrop = document.createElement('div');
  backdrop.className = 'tree_panel_backdrop';
  $('#content').appendChild(backdrop);
  on(backdrop, 'click', closeTreePanel);
  on($('#tree_toggle'), 'click', function (event) {
    if (treePanelIsOpen()) closeTreePanel();
    else openTreePanel(event.detail > 0);
  });
  on(document, 'keydown', function (event) {
    if (event.key === 'Escape' && treePanelIsOpen()) {
      event.preventDefault();
      closeTreePanel();
    }
  });
  const leftNarrow = function () { if (!narrowLayout.matches) setTreePanelOpen(false); };
  if (narrowLayout.addEventListener) narrowLayout.addEventListener('change', leftNarrow);
  else if (narrowLayout.addListener) narrowLayout.addListener(leftNarrow);
}
