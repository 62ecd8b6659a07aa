"use strict";
// A folder tree widget (global), drawn with "dynatree-*" class names so that
// style sheets written for them apply.
//
//   createTree(container, options) -> tree
//     options: clickFolderMode (1 activate, 2 expand, 3 both; on a title click),
//              minExpandLevel (levels above it are always expanded, without expander),
//              fx ({ height: 'toggle', duration: ms } animates expanding and collapsing),
//              onActivate(node), onDblClick(node, event),
//              onLazyRead(node) (adds the children of a node made with isLazy, the
//              first time anything asks for them: drawing it, expanding it, a key)
//   tree.getRoot()            the invisible top node; its children are the visible roots
//   tree.getActiveNode()      the active node or null
//   tree.enableUpdate(flag)   false suspends drawing; true draws the tree once
//   node.addChild({ title, key, isFolder, isLazy, tooltip }) -> the new node
//   node.activate()           expands the ancestors, makes it the one active node, calls
//                             onActivate; does nothing when it is active already
//   node.deactivate(), node.isExpanded(), node.expand(flag, animate),
//   node.toggleExpand(), node.focus(), node.loadChildren(), node.key, node.title,
//   node.parent, node.children
//
// A branch's markup is made only when the branch is first shown. Clicks never
// move the keyboard focus; keys act on the entry whose title has the focus.

const treeKeyActions = {
  ArrowUp: function (node) { node.focusOther(node.previousVisible()); },
  ArrowDown: function (node) { node.focusOther(node.nextVisible()); },
  ArrowLeft: function (node) {
    if (node.isExpanded() && node.canCollapse()) node.expand(false, true);
    else node.focusOther(node.visibleParent());
  },
  ArrowRight: function (node) {
    if (!node.isExpanded() && node.hasChildren()) node.expand(true, true);
    else if (node.hasChildren()) node.focusOther(node.children[0]);
  },
  '+': function (node) { node.expand(true, true); },
  '-': function (node) { node.expand(false, true); },
  Backspace: function (node) { node.focusOther(node.visibleParent()); },
  ' ': function (node) { node.activate(); },
};

function createTree(container, options) {
  const settings = Object.assign({ clickFolderMode: 1, minExpandLevel: 1, fx: null }, options);
  const animationMs = settings.fx && settings.fx.height ? settings.fx.duration || 200 : 0;
  const nodesBySpan = new WeakMap();
  let activeNode = null;
  let drawingEnabled = true;

  const list = document.createElement('ul');
  list.className = 'dynatree-container' + (settings.minExpandLevel > 1 ? ' dynatree-no-connector' : '');
  container.appendChild(list);

  const noChildren = Object.freeze([]);

  function TreeNode(parent, data) {
    this.parent = parent;
    this._children = noChildren;  // most folders have none; an array is made for the first
    this.lazy = !!data.isLazy;
    this.key = data.key === undefined ? '' : String(data.key);
    this.title = data.title === undefined ? '' : String(data.title);
    this.tooltip = data.tooltip === undefined ? '' : String(data.tooltip);
    this.isFolder = !!data.isFolder;
    this.level = parent ? parent.level + 1 : 0;
    this.expanded = this.level > 0 && this.level < settings.minExpandLevel;
    this.li = null;    // markup, once drawn
    this.span = null;
    this.ul = null;
  }

  Object.defineProperty(TreeNode.prototype, 'children', {
    get: function () {
      if (this.lazy) this.loadChildren();
      return this._children;
    },
  });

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
    return !this.parent || this.parent.children[this.parent.children.length - 1] === this;
  };
  TreeNode.prototype.canCollapse = function () { return this.level >= settings.minExpandLevel; };
  TreeNode.prototype.getParent = function () { return this.parent && this.parent.level > 0 ? this.parent : null; };

  TreeNode.prototype.addChild = function (data) {
    const child = new TreeNode(this, data);
    if (this._children === noChildren) this._children = [];
    const siblings = this._children;
    const previousLast = siblings.length > 0 ? siblings[siblings.length - 1] : null;
    siblings.push(child);
    if (drawingEnabled) {
      if (previousLast) previousLast.redrawSpan();
      this.redrawChildren();
    }
    return child;
  };

  TreeNode.prototype.spanClass = function () {
    const has = this.hasChildren();
    const last = this.isLastSibling();
    let cls = 'dynatree-node' + (this.isFolder ? ' dynatree-folder' : '');
    if (has) cls += ' dynatree-has-children';
    if (this.expanded) cls += ' dynatree-expanded';
    if (activeNode === this) cls += ' dynatree-active';
    if (this.span && this.span.contains(document.activeElement)) cls += ' dynatree-focused';
    if (last) cls += ' dynatree-lastsib';
    cls += ' dynatree-exp-' + (has ? (this.expanded ? 'e' : 'c') : 'n') + (last ? 'l' : '');
    cls += ' dynatree-ico-' + (this.isFolder ? (this.expanded && has ? 'ef' : 'cf') : 'c');
    return cls;
  };

  TreeNode.prototype.spanMarkup = function () {
    let glyph = '';
    if (this.level >= settings.minExpandLevel) {
      glyph = this.hasChildren() ? '<span class="dynatree-expander"></span>' : '<span class="dynatree-connector"></span>';
    }
    return '<span class="' + this.spanClass() + '">' + glyph + '<span class="dynatree-icon"></span>' +
        '<a href="#" class="dynatree-title" title="' + escapeHtml(this.tooltip) + '">' + this.title + '</a></span>';
  };

  // Markup of this node's children; expanded descendants come with their own.
  TreeNode.prototype.childrenMarkup = function () {
    let html = '';
    for (const child of this.children) {
      html += '<li' + (child.isLastSibling() ? ' class="dynatree-lastsib"' : '') + '>' + child.spanMarkup();
      if (child.expanded && child.hasChildren()) html += '<ul>' + child.childrenMarkup() + '</ul>';
      html += '</li>';
    }
    return html;
  };

  // Links the markup just made to the nodes, the same walk as childrenMarkup.
  TreeNode.prototype.bindChildren = function (ul) {
    this.ul = ul;
    const items = ul.children;
    for (let i = 0; i < this.children.length; i++) {
      const child = this.children[i];
      child.li = items[i];
      child.span = child.li.firstElementChild;
      nodesBySpan.set(child.span, child);
      child.ul = null;
      if (child.expanded && child.hasChildren()) child.bindChildren(child.li.lastElementChild);
    }
  };

  TreeNode.prototype.redrawChildren = function () {
    if (this.level === 0) {
      list.innerHTML = this.childrenMarkup();
      this.bindChildren(list);
    } else if (this.li && this.expanded) {
      if (!this.ul) {
        this.ul = document.createElement('ul');
        this.li.appendChild(this.ul);
      }
      this.ul.innerHTML = this.childrenMarkup();
      this.bindChildren(this.ul);
    }
  };

  TreeNode.prototype.redrawSpan = function () {
    if (!this.span) return;
    const glyphWanted = this.level < settings.minExpandLevel ? null
        : this.hasChildren() ? 'dynatree-expander' : 'dynatree-connector';
    const glyph = this.span.firstElementChild;
    const glyphNow = glyph && glyph.className !== 'dynatree-icon' ? glyph.className : null;
    if (glyphWanted !== glyphNow) {
      const old = this.span;
      old.insertAdjacentHTML('afterend', this.spanMarkup());
      this.span = old.nextElementSibling;
      old.remove();
      nodesBySpan.set(this.span, this);
    } else {
      this.span.className = this.spanClass();
    }
    if (this.li) this.li.className = this.isLastSibling() ? 'dynatree-lastsib' : '';
  };

  TreeNode.prototype.expand = function (flag, animate) {
    const wanted = flag !== false;
    if (!this.hasChildren() || wanted === this.expanded) return;
    if (!wanted && !this.canCollapse()) return;
    if (!wanted && activeNode && activeNode.isDescendantOf(this)) activeNode.deactivate();
    this.expanded = wanted;
    if (!this.li) return;  // drawn with its state when its parent is first shown
    const ms = animate ? animationMs : 0;
    if (wanted) {
      if (!this.ul) {
        this.ul = document.createElement('ul');
        this.ul.style.display = 'none';
        this.ul.innerHTML = this.childrenMarkup();
        this.li.appendChild(this.ul);
        this.bindChildren(this.ul);
      }
      this.redrawSpan();
      slideDown(this.ul, ms);
    } else {
      this.redrawSpan();
      slideUp(this.ul, ms);
    }
  };

  TreeNode.prototype.toggleExpand = function () { this.expand(!this.expanded, true); };

  TreeNode.prototype.isDescendantOf = function (other) {
    for (let n = this.parent; n; n = n.parent) if (n === other) return true;
    return false;
  };

  TreeNode.prototype.makeVisible = function () {
    const ancestors = [];
    for (let n = this.parent; n && n.level > 0; n = n.parent) ancestors.push(n);
    for (let i = ancestors.length - 1; i >= 0; i--) ancestors[i].expand(true, false);
  };

  TreeNode.prototype.activate = function () {
    if (activeNode === this) return;
    if (activeNode) activeNode.deactivate();
    this.makeVisible();
    activeNode = this;
    this.redrawSpan();
    if (settings.onActivate) settings.onActivate(this);
  };

  TreeNode.prototype.deactivate = function () {
    if (activeNode !== this) return;
    activeNode = null;
    this.redrawSpan();
  };

  TreeNode.prototype.titleLink = function () { return this.span ? this.span.querySelector('a.dynatree-title') : null; };

  TreeNode.prototype.focus = function () {
    this.makeVisible();
    const link = this.titleLink();
    if (link) link.focus();
  };

  TreeNode.prototype.focusOther = function (other) { if (other) other.focus(); };

  TreeNode.prototype.visibleParent = function () { return this.getParent(); };

  TreeNode.prototype.nextVisible = function () {
    if (this.expanded && this.hasChildren()) return this.children[0];
    for (let n = this; n && n.level > 0; n = n.parent) {
      const siblings = n.parent.children;
      const i = siblings.indexOf(n);
      if (i + 1 < siblings.length) return siblings[i + 1];
    }
    return null;
  };

  TreeNode.prototype.previousVisible = function () {
    const siblings = this.parent.children;
    const i = siblings.indexOf(this);
    if (i === 0) return this.getParent();
    let n = siblings[i - 1];
    while (n.expanded && n.hasChildren()) n = n.children[n.children.length - 1];
    return n;
  };

  const top = new TreeNode(null, { key: '' });

  function nodeFromEvent(event) {
    const start = event.target instanceof Element ? event.target : event.target.parentElement;
    const span = start && start.closest('span.dynatree-node');
    return span && list.contains(span) ? nodesBySpan.get(span) || null : null;
  }

  on(list, 'click', function (event) {
    const node = nodeFromEvent(event);
    if (!node) return;
    event.preventDefault();
    if (event.target.classList.contains('dynatree-expander')) {
      node.toggleExpand();
      return;
    }
    const mode = settings.clickFolderMode;
    if (mode === 1 || mode === 3 || !node.isFolder) node.activate();
    if ((mode === 2 || mode === 3) && node.isFolder) node.toggleExpand();
  });
  on(list, 'dblclick', function (event) {
    const node = nodeFromEvent(event);
    if (node && settings.onDblClick) settings.onDblClick(node, event);
  });
  on(list, 'keydown', function (event) {
    const node = nodeFromEvent(event);
    const action = treeKeyActions[event.key];
    if (!node || !action || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    action(node);
  });
  on(list, 'focusin', function (event) {
    const node = nodeFromEvent(event);
    if (node) node.span.classList.add('dynatree-focused');
  });
  on(list, 'focusout', function (event) {
    const node = nodeFromEvent(event);
    if (node && node.span) node.span.classList.remove('dynatree-focused');
  });

  return {
    getRoot: function () { return top; },
    getActiveNode: function () { return activeNode; },
    enableUpdate: function (flag) {
      const was = drawingEnabled;
      drawingEnabled = flag !== false;
      if (drawingEnabled && !was) top.redrawChildren();
      return was;
    },
  };
}
