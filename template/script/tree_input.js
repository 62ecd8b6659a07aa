// What the pointer and the keys do in the folder tree: a click activates an
// entry or toggles its branch, a double click and a choice are passed on,
// arrow keys and the others below move the focus or open and close branches,
// and a focus moved by key activates its entry after a pause. The focus ring
// shows only once a key is used.
//
//   attachTreeInput(list, settings, nodesByRow, setTabStop) -> { focusQuietly(node) }
//     settings: createTree's options; nodesByRow: the node of each row shown;
//     focusQuietly focuses a node's row without a focus ring, as after a tap.

import { on } from './dom.js';

const treeKeyActions = {
  ArrowUp: function (node) { return node.previousVisible(); },
  ArrowDown: function (node) { return node.nextVisible(); },
  ArrowLeft: function (node) {
    if (node.isExpanded() && node.canCollapse()) node.expand(false, true);
    else return node.getParent();
  },
  ArrowRight: function (node) {
    if (!node.isExpanded() && node.hasChildren()) node.expand(true, true);
    else if (node.hasChildren()) return node.children[0];
  },
  Home: function (node) { return node.tree.firstRow(); },
  End: function (node) { return node.tree.lastRow(); },
  '+': function (node) { node.expand(true, true); },
  '-': function (node) { node.expand(false, true); },
  Backspace: function (node) { return node.getParent(); },
};

export function attachTreeInput(list, settings, nodesByRow, setTabStop) {
  let focusActivationTimer = null;

  function nodeFromEvent(event) {
    const start = event.target instanceof Element ? event.target : event.target.parentElement;
    const row = start && start.closest('li[role="treeitem"]');
    return row && list.contains(row) ? nodesByRow.get(row) || null : null;
  }

  function choose(node) {
    node.activate();
    if (settings.onChoose) settings.onChoose(node);
  }

  function activateFocusedLater(node) {
    if (!settings.focusActivationDelay) return;
    clearTimeout(focusActivationTimer);
    focusActivationTimer = setTimeout(function () {
      focusActivationTimer = null;
      if (node.row && node.row === document.activeElement) node.activate();
    }, settings.focusActivationDelay);
  }

  // The focus ring shows where keys act: it stays off while the focus came
  // from a click or tap, until the next key.
  let focusByPointer = false;
  function focusQuietly(node) {
    list.classList.add('dynatree-pointer-focus');
    focusByPointer = true;
    node.focus();
    focusByPointer = false;
  }

  // The browser would focus the row on its own and may scroll it into view;
  // focusing it here keeps the pane and the page where they are.
  on(list, 'mousedown', function (event) {
    const node = nodeFromEvent(event);
    if (!node || event.button !== 0) return;
    event.preventDefault();
    setTabStop(node);
    list.classList.add('dynatree-pointer-focus');
    focusByPointer = true;
    node.row.focus({ preventScroll: true });
    focusByPointer = false;
  });
  on(list, 'click', function (event) {
    const node = nodeFromEvent(event);
    if (!node) return;
    event.preventDefault();
    if (event.target.classList.contains('dynatree-expander')) {
      node.toggleExpand();
      return;
    }
    const mode = settings.clickFolderMode;
    if (mode === 1 || mode === 3 || !node.isFolder) choose(node);
    if ((mode === 2 || mode === 3) && node.isFolder) node.toggleExpand();
  });
  on(list, 'dblclick', function (event) {
    const node = nodeFromEvent(event);
    if (node && settings.onDblClick) settings.onDblClick(node, event);
  });
  on(list, 'keydown', function (event) {
    list.classList.remove('dynatree-pointer-focus');
    const node = nodeFromEvent(event);
    if (!node || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === ' ' || event.key === 'Enter') {
      event.preventDefault();
      choose(node);
      return;
    }
    const action = treeKeyActions[event.key];
    if (!action) return;
    event.preventDefault();
    const target = action(node);
    if (target && target !== node) {
      target.focus();
      activateFocusedLater(target);
    }
  });
  on(list, 'focusin', function (event) {
    const node = nodeFromEvent(event);
    if (!node) return;
    const fromOutside = !event.relatedTarget || !list.contains(event.relatedTarget);
    if (fromOutside && !focusByPointer) list.classList.remove('dynatree-pointer-focus');
    setTabStop(node);
    node.redrawClass();
  });
  on(list, 'focusout', function (event) {
    const node = nodeFromEvent(event);
    if (node && node.row) node.row.lastElementChild.classList.remove('dynatree-focused');
  });

  return { focusQuietly };
}
