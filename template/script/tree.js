// A folder tree widget drawn with "dynatree-*" class names so that
// style sheets written for them apply.
//
//   createTree(container, options) -> tree
//     options: clickFolderMode (1 activate, 2 expand, 3 both; on a title click),
//              minExpandLevel (levels above it are always expanded, without expander),
//              fx ({ height: 'toggle', duration: ms } animates expanding and collapsing),
//              label (the tree's accessible name),
//              focusActivationDelay (ms; a focus moved by key activates its entry
//              after this pause, 0 never),
//              onActivate(node), onDblClick(node, event),
//              onChoose(node) (after a click or Enter or Space has activated an entry),
//              onLazyRead(node) (adds the children of a node made with isLazy, the
//              first time anything asks for them: drawing it, expanding it, a key)
//   tree.getRoot()            the invisible top node; its children are the visible roots
//   tree.getActiveNode()      the active node or null
//   tree.enableUpdate(flag)   false suspends drawing; true draws the tree once
//   tree.focus(quietly)       focuses the entry that holds the tree's one Tab stop
//                             (quietly: without a focus ring until a key, as after a tap)
//   tree.firstRow(), tree.lastRow()   the top and bottom entries shown
//   node.addChild({ title, key, isFolder, isLazy, tooltip, aside }) -> the new node
//                             (aside: a short text at the row's right end, shown
//                             only where the row has room for it)
//   node.activate()           expands the ancestors, makes it the one active node, calls
//                             onActivate; does nothing when it is active already
//   node.deactivate(), node.isExpanded(), node.expand(flag, animate),
//   node.toggleExpand(), node.focus(), node.scrollIntoView(), node.loadChildren(),
//   node.key, node.title, node.parent, node.children, node.row (its row element while shown)
//
// The tree is one flat list: a row for every entry whose ancestors are all
// expanded, indented by its depth, so a tree thousands of levels deep costs
// no nesting in the document and no recursion here. A row's markup is made
// only when the row is first shown, and dropped when its branch is closed.
// The vertical connector of an entry with later siblings runs down through
// its open branch: one element per such entry, as tall as the rows below it,
// all in one layer over the rows, so that a row draws nothing outside its
// own box and the browser may skip the rows out of view.
//
// The tree is a single Tab stop (the rows' tabindex roves with the focus);
// keys act on the focused row. Clicks focus the row without scrolling.
//
// Here: the nodes, their rows, opening and closing, activation and focus.
// Units of their own: the connectors (tree_guides.js), the branch animation
// (tree_slides.js), the pointer and the keys (tree_input.js) and scrolling
// a row into view (tree_scroll.js).

import { escapeHtml } from './dom.js';
import { createTreeGuides } from './tree_guides.js';
import { attachTreeInput } from './tree_input.js';
import { scrollToShow } from './tree_scroll.js';
import { createRowSlides } from './tree_slides.js';

// More rows than this open or close at once without the animation.
const treeMaxAnimatedRows = 300;

export function createTree(container, options) {
  const settings = Object.assign({ clickFolderMode: 1, minExpandLevel: 1, fx: null, label: '',
    focusActivationDelay: 0 }, options);
  const animationMs = settings.fx && settings.fx.height ? settings.fx.duration || 200 : 0;
  const nodesByRow = new WeakMap();
  let activeNode = null;
  let tabStopNode = null;  // the entry whose row takes the tree's Tab stop
  let drawingEnabled = true;

  const list = document.createElement('ul');
  list.className = 'dynatree-container' + (settings.minExpandLevel > 1 ? ' dynatree-no-connector' : '');
  const noTopConnector = settings.minExpandLevel > 1;
  list.setAttribute('role', 'tree');
  if (settings.label) list.setAttribute('aria-label', settings.label);
  container.appendChild(list);
  const guideLayer = document.createElement('li');
  guideLayer.className = 'dynatree-guides';
  guideLayer.setAttribute('role', 'none');
  guideLayer.setAttribute('aria-hidden', 'true');
  const { rowIndexOf, placeGuide, dropGuide, shiftGuides } = createTreeGuides(guideLayer);

  const noChildren = Object.freeze([]);

  function TreeNode(parent, data) {
    this.parent = parent;
    this._children = noChildren;  // most folders have none; an array is made for the first
    this.index = 0;               // place among the parent's children
    this.lazy = !!data.isLazy;
    this.key = data.key === undefined ? '' : String(data.key);
    this.title = data.title === undefined ? '' : String(data.title);
    this.tooltip = data.tooltip === undefined ? '' : String(data.tooltip);
    this.aside = data.aside === undefined ? '' : String(data.aside);
    this.isFolder = !!data.isFolder;
    this.level = parent ? parent.level + 1 : 0;
    this.expanded = this.level === 0 || this.level < settings.minExpandLevel;
    // Rows that show below this entry's own while it is shown: none when it
    // is collapsed, else each child's row and the rows below it.
    this.rowsBelow = 0;
    this.row = null;    // its li while shown
    this.guide = null;  // its connector through the open branch, while drawn
    this.guideRow = 0;  // the place of its row among the rows shown, while it has a guide
  }

  Object.defineProperty(TreeNode.prototype, 'children', {
    get: function () {
      if (this.lazy) this.loadChildren();
      return this._children;
    },
  });

  Object.defineProperty(TreeNode.prototype, 'tree', { get: function () { return treeApi; } });

  // Children of a lazy node are added without drawing: whoever asked draws them.
  TreeNode.prototype.loadChildren = function () {
    if (!this.lazy) return;
    this.lazy = false;
    if (!settings.onLazyRead) return;
    const wasDrawing = drawingEnabled;
    drawingEnabled = false;
    try {
      settings.onLazyRead(this);
    } finally {
      drawingEnabled = wasDrawing;
    }
  };

  TreeNode.prototype.hasChildren = function () { return this.children.length > 0; };
  TreeNode.prototype.isExpanded = function () { return this.expanded; };
  TreeNode.prototype.isLastSibling = function () {
    return !this.parent || this.index === this.parent._children.length - 1;
  };
  TreeNode.prototype.canCollapse = function () { return this.level >= settings.minExpandLevel; };
  TreeNode.prototype.getParent = function () { return this.parent && this.parent.level > 0 ? this.parent : null; };

  TreeNode.prototype.addChild = function (data) {
    const child = new TreeNode(this, data);
    if (this._children === noChildren) this._children = [];
    child.index = this._children.length;
    this._children.push(child);
    if (this.expanded) {
      this.rowsBelow++;
      carryRowsBelow(this, 1);
    }
    if (drawingEnabled) redrawAll();
    return child;
  };

  // After node.rowsBelow changed by delta: the ancestors that show its rows
  // change by as much.
  function carryRowsBelow(node, delta) {
    for (let n = node; n.parent && n.parent.expanded; n = n.parent) {
      n.parent.rowsBelow += delta;
      if (n.parent.guide) n.parent.guide.style.setProperty('--rows', n.parent.rowsBelow);
    }
  }

  TreeNode.prototype.hasGuide = function () {
    return this.expanded && this.rowsBelow > 0 && !this.isLastSibling() && this.level > 0 &&
        !(noTopConnector && this.level === 1);
  };

  TreeNode.prototype.spanClass = function () {
    const has = this.hasChildren();
    const last = this.isLastSibling();
    let cls = 'dynatree-node' + (this.isFolder ? ' dynatree-folder' : '');
    if (has) cls += ' dynatree-has-children';
    if (this.expanded) cls += ' dynatree-expanded';
    if (activeNode === this) cls += ' dynatree-active';
    if (this.row && this.row === document.activeElement) cls += ' dynatree-focused';
    if (last) cls += ' dynatree-lastsib';
    cls += ' dynatree-exp-' + (has ? (this.expanded ? 'e' : 'c') : 'n') + (last ? 'l' : '');
    cls += ' dynatree-ico-' + (this.isFolder ? (this.expanded && has ? 'ef' : 'cf') : 'c');
    return cls;
  };

  // The row's content: its expander or connector, icon and title.
  TreeNode.prototype.rowContent = function () {
    let glyph = '';
    if (this.level >= settings.minExpandLevel) {
      glyph = this.hasChildren() ? '<span class="dynatree-expander"></span>' : '<span class="dynatree-connector"></span>';
    }
    // The aside comes first in the markup and last on screen, so that the
    // entry's own span stays the row's last element, and is drawn by the
    // style sheet from an attribute, so that it is no part of the row's text.
    return (this.aside ? '<span class="dynatree-aside" aria-hidden="true" data-text="' + escapeHtml(this.aside) + '"></span>' : '') +
        '<span class="' + this.spanClass() + '">' + glyph + '<span class="dynatree-icon"></span>' +
        '<a class="dynatree-title" title="' + escapeHtml(this.tooltip) + '">' + this.title + '</a></span>';
  };

  // The vertical line of a row's glyph column runs through the whole row
  // when a sibling follows, else down to its middle (the glyph covers only
  // part of a row).
  TreeNode.prototype.rowClass = function () {
    const glyph = this.level >= settings.minExpandLevel;
    if (this.isLastSibling()) return glyph ? 'dynatree-lastsib dynatree-ends' : 'dynatree-lastsib';
    return glyph ? 'dynatree-continues' : '';
  };

  TreeNode.prototype.rowMarkup = function () {
    const siblings = this.parent._children.length;
    let html = '<li role="treeitem" class="' + this.rowClass() + '" style="--depth:' + (this.level - 1) +
        '" aria-level="' + this.level + '" aria-setsize="' + siblings + '" aria-posinset="' + (this.index + 1) +
        '" aria-selected="' + (activeNode === this) + '" tabindex="' + (tabStopNode === this ? 0 : -1) + '"';
    if (this.hasChildren()) html += ' aria-expanded="' + this.expanded + '"';
    return html + '>' + this.rowContent() + '</li>';
  };

  // The rows to show below an expanded node, top to bottom, without recursion.
  TreeNode.prototype.shownBelow = function () {
    const shown = [];
    if (!this.expanded) return shown;
    const parents = [this];
    const next = [0];
    while (parents.length > 0) {
      const top = parents.length - 1;
      const kids = parents[top].children;
      if (next[top] >= kids.length) {
        parents.pop();
        next.pop();
        continue;
      }
      const child = kids[next[top]++];
      shown.push(child);
      if (child.expanded && child.hasChildren()) {
        parents.push(child);
        next.push(0);
      }
    }
    return shown;
  };

  function bindRow(node, row) {
    node.row = row;
    nodesByRow.set(row, node);
  }

  function unbindRow(node) {
    node.row = null;
    dropGuide(node);
  }

  // Makes the rows of nodes in one go, the first to be shown firstIndex-th,
  // and binds them and their guides; returns a fragment.
  function makeRows(nodes, firstIndex) {
    const holder = document.createElement('ul');
    holder.innerHTML = nodes.map(function (n) { return n.rowMarkup(); }).join('');
    const fragment = document.createDocumentFragment();
    let row = holder.firstElementChild;
    for (let i = 0; i < nodes.length; i++) {
      const next = row.nextElementSibling;
      bindRow(nodes[i], row);
      if (nodes[i].hasGuide()) placeGuide(nodes[i], firstIndex + i);
      fragment.appendChild(row);
      row = next;
    }
    return fragment;
  }

  function redrawAll() {
    settleSlides();
    for (let row = list.firstElementChild; row; row = row.nextElementSibling) {
      const node = nodesByRow.get(row);
      if (node) unbindRow(node);
    }
    list.textContent = '';
    list.appendChild(guideLayer);
    if (!tabStopNode || !tabStopNode.isShown()) tabStopNode = top._children[0] || null;
    list.appendChild(makeRows(top.shownBelow(), 0));
  }

  TreeNode.prototype.isShown = function () {
    for (let n = this.parent; n && n.level > 0; n = n.parent) if (!n.expanded) return false;
    return !!this.parent;
  };

  TreeNode.prototype.redrawRow = function () {
    if (!this.row) return;
    const row = this.row;
    row.className = this.rowClass();
    row.setAttribute('aria-selected', String(activeNode === this));
    if (this.hasChildren()) row.setAttribute('aria-expanded', String(this.expanded));
    else row.removeAttribute('aria-expanded');
    row.innerHTML = this.rowContent();
    if (this.hasGuide() !== !!this.guide) placeGuide(this, rowIndexOf(this));
  };

  // ---- Opening and closing branches ----

  const { slideRows, settleSlides } = createRowSlides(list);

  function showRowsBelow(node, animate) {
    const nodes = node.shownBelow();
    if (nodes.length === 0) return;
    const at = rowIndexOf(node);
    shiftGuides(at, nodes.length);
    const rows = makeRows(nodes, at + 1);
    const ms = animate && nodes.length <= treeMaxAnimatedRows ? animationMs : 0;
    if (ms) slideRows(node.row, Array.from(rows.children), true, ms);
    else node.row.after(rows);
  }

  function hideRowsBelow(node, count, animate) {
    const rows = [];
    let focusInside = false;
    for (let row = node.row.nextElementSibling; row && rows.length < count; row = row.nextElementSibling) {
      rows.push(row);
      const below = nodesByRow.get(row);
      if (below) unbindRow(below);
      if (row === document.activeElement) focusInside = true;
    }
    shiftGuides(rowIndexOf(node), -rows.length);
    if (tabStopNode && !tabStopNode.row) setTabStop(node);
    if (focusInside) node.row.focus({ preventScroll: true });
    const ms = animate && rows.length <= treeMaxAnimatedRows ? animationMs : 0;
    if (ms) slideRows(node.row, rows, false, ms);
    else for (const row of rows) row.remove();
  }

  TreeNode.prototype.expand = function (flag, animate) {
    const wanted = flag !== false;
    if (wanted === this.expanded) return;
    if (wanted && !this.hasChildren()) return;
    if (!wanted && !this.canCollapse()) return;
    if (!wanted && activeNode && activeNode.isDescendantOf(this)) activeNode.deactivate();
    settleSlides();
    const before = this.rowsBelow;
    this.expanded = wanted;
    let after = 0;
    if (wanted) for (const child of this._children) after += 1 + child.rowsBelow;
    this.rowsBelow = after;
    carryRowsBelow(this, after - before);
    if (!this.row || !drawingEnabled) return;  // drawn with its state when it is shown
    this.redrawRow();
    if (wanted) showRowsBelow(this, animate);
    else hideRowsBelow(this, before, animate);
  };

  TreeNode.prototype.toggleExpand = function () { this.expand(!this.expanded, true); };

  TreeNode.prototype.isDescendantOf = function (other) {
    for (let n = this.parent; n; n = n.parent) if (n === other) return true;
    return false;
  };

  // Opens the ancestors deepest first: each opens while the ones above are
  // still closed, so only the last one makes rows, all in one go.
  TreeNode.prototype.makeVisible = function () {
    for (let n = this.parent; n && n.level > 0; n = n.parent) n.expand(true, false);
  };

  // ---- Activation and focus ----

  TreeNode.prototype.activate = function () {
    if (activeNode === this) return;
    if (activeNode) activeNode.deactivate();
    this.makeVisible();
    activeNode = this;
    // Activated from elsewhere (a link, the address): the tree follows.
    const fromOutside = !list.contains(document.activeElement);
    if (fromOutside) setTabStop(this);
    this.redrawRow();
    if (fromOutside) this.scrollIntoView();
    if (settings.onActivate) settings.onActivate(this);
  };

  TreeNode.prototype.deactivate = function () {
    if (activeNode !== this) return;
    activeNode = null;
    this.redrawRow();
  };

  function setTabStop(node) {
    if (tabStopNode === node) return;
    if (tabStopNode && tabStopNode.row) tabStopNode.row.tabIndex = -1;
    tabStopNode = node;
    if (node && node.row) node.row.tabIndex = 0;
  }

  // Brings the row's line into the tree's view, rather than its indentation
  // (deep rows are indented far to the right). Only the tree's own scrolling
  // boxes move, never the page.
  TreeNode.prototype.scrollIntoView = function () {
    if (!this.row) return;
    const row = this.row;
    const line = row.lastElementChild;
    for (const box of [list, container]) {
      const rowBox = row.getBoundingClientRect();
      const lineBox = line.getBoundingClientRect();
      const titleBox = line.lastElementChild.getBoundingClientRect();
      scrollToShow(box, { top: rowBox.top, bottom: rowBox.bottom, left: lineBox.left,
        right: Math.max(lineBox.right, titleBox.right) });
    }
  };

  // Focus by key: the row is focused and brought into view.
  TreeNode.prototype.focus = function () {
    this.makeVisible();
    setTabStop(this);
    if (!this.row) return;
    this.row.focus({ preventScroll: true });
    this.scrollIntoView();
  };

  TreeNode.prototype.nextVisible = function () {
    if (this.expanded && this.hasChildren()) return this.children[0];
    for (let n = this; n && n.level > 0; n = n.parent) {
      const siblings = n.parent.children;
      if (n.index + 1 < siblings.length) return siblings[n.index + 1];
    }
    return null;
  };

  TreeNode.prototype.previousVisible = function () {
    if (this.index === 0) return this.getParent();
    let n = this.parent.children[this.index - 1];
    while (n.expanded && n.hasChildren()) n = n.children[n.children.length - 1];
    return n;
  };

  const top = new TreeNode(null, { key: '' });

  const { focusQuietly } = attachTreeInput(list, settings, nodesByRow, setTabStop);

  TreeNode.prototype.redrawClass = function () {
    if (this.row) this.row.lastElementChild.className = this.spanClass();
  };

  const treeApi = {
    getRoot: function () { return top; },
    getActiveNode: function () { return activeNode; },
    enableUpdate: function (flag) {
      const was = drawingEnabled;
      drawingEnabled = flag !== false;
      if (drawingEnabled && !was) redrawAll();
      return was;
    },
    focus: function (quietly) {
      const node = tabStopNode && tabStopNode.row ? tabStopNode : top._children[0];
      if (node && quietly) focusQuietly(node);
      else if (node) node.focus();
    },
    firstRow: function () { return top._children[0] || null; },
    lastRow: function () {
      let n = top._children[top._children.length - 1] || null;
      while (n && n.expanded && n.hasChildren()) n = n.children[n.children.length - 1];
      return n;
    },
  };
  return treeApi;
}
