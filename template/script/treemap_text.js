// The treemap's text equivalent and its keys: beside the picture a list,
// read by screen readers in the picture's stead, of the shapes the folder
// itself holds (largest first, each with its size and share). The arrow
// keys walk that list while the list pane has the focus; the shape of the
// entry in focus is ringed in the picture (the ring leaves the picture with
// the focus, so a saved picture has none) and told in the details line, and
// Enter does what a click on it does (a folder zooms in, a file is selected).
//
// Interface: describeTreemap(holder), after each drawing of the picture;
// setUpTreemapKeys(showDetails), once by the treemap's set-up, with what
// tells a shape in the details line (null: what it tells without one).

import { $, $all, escapeHtml, on } from './dom.js';
import { pageTexts } from './page_texts.js';

// The entry's text: a shape's tooltip on one line, folders named as such.
function treemapEntryText(shape) {
  const title = $('title', shape);
  const text = (title ? title.textContent : '').replace(/\n/g, ', ');
  return shape.getAttribute('data-kind') === 'folder' ? pageTexts.treemap.folderItem(text) : text;
}

// The shapes of the folder's own items: those of the least depth drawn.
function treemapTopShapes(holder) {
  const shapes = $all('.treemap_area rect[data-kind]', holder);
  let least = Infinity;
  for (const shape of shapes) least = Math.min(least, Number(shape.getAttribute('data-depth')));
  return shapes.filter(function (shape) { return Number(shape.getAttribute('data-depth')) === least; });
}

export function describeTreemap(holder) {
  const area = $('.treemap_area', holder);
  area.setAttribute('aria-hidden', 'true');
  const focusedAt = treemapEntryIndex(document.activeElement);
  let group = $('.treemap_items', holder);
  if (!group) {
    group = document.createElement('div');
    group.className = 'treemap_items visually_hidden';
    group.setAttribute('role', 'group');
    holder.insertBefore(group, area.nextSibling);
  }
  const svgTitle = $('svg > title', area);
  group.setAttribute('aria-label', pageTexts.labels.treemapItems(svgTitle ? svgTitle.textContent : ''));
  const shapes = treemapTopShapes(holder);
  group.innerHTML = '<ul>' + shapes.map(function (shape, i) {
    return '<li><button type="button" tabindex="-1" data-shape="' + i + '">' + escapeHtml(treemapEntryText(shape)) +
        '</button></li>';
  }).join('') + '</ul>';
  // A redrawing (a new size, another scheme) keeps the entry in focus.
  if (focusedAt >= 0) focusTreemapEntry(holder, Math.min(focusedAt, shapes.length - 1));
}

// The entry's place in its list, or -1 when el is no entry.
function treemapEntryIndex(el) {
  if (!(el instanceof Element) || !el.matches('.treemap_items button')) return -1;
  return Number(el.getAttribute('data-shape'));
}

let showShapeDetails = function () {};

function focusTreemapEntry(holder, index) {
  const buttons = $all('.treemap_items button', holder);
  if (buttons.length === 0) return;
  const at = Math.max(0, Math.min(buttons.length - 1, index));
  const shape = treemapTopShapes(holder)[at] || null;
  ringTreemapShape(holder, shape);
  buttons[at].focus();
  showShapeDetails(shape);
}

// The ring is drawn over the picture, on top of the shape's own children:
// a dark line with a light one inside, seen on every colour.
function ringTreemapShape(holder, shape) {
  for (const ring of $all('.treemap_focus_ring', holder)) ring.remove();
  if (!shape) return;
  const svg = shape.ownerSVGElement;
  for (const part of ['outer', 'inner']) {
    const ring = document.createElementNS('http://www.w3.org/2000/svg', 'rect');
    const inset = part === 'outer' ? 1.5 : 3.5;
    ring.setAttribute('class', 'treemap_focus_ring treemap_focus_ring_' + part);
    ring.setAttribute('x', String(Number(shape.getAttribute('x')) + inset));
    ring.setAttribute('y', String(Number(shape.getAttribute('y')) + inset));
    ring.setAttribute('width', String(Math.max(0, Number(shape.getAttribute('width')) - 2 * inset)));
    ring.setAttribute('height', String(Math.max(0, Number(shape.getAttribute('height')) - 2 * inset)));
    svg.appendChild(ring);
  }
}

export function setUpTreemapKeys(showDetails) {
  showShapeDetails = showDetails;
  const list = $('#list_files');
  const moves = {
    ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1,
  };
  // Ahead of the table's own keys, which act on its hidden rows meanwhile.
  on(list, 'keydown', function (event) {
    const holder = $('#treemap', list);
    if (!holder || event.altKey || event.ctrlKey || event.metaKey) return;
    const at = treemapEntryIndex(event.target);
    if (event.target !== list && at < 0) return;
    const count = $all('.treemap_items button', holder).length;
    let to = null;
    if (moves[event.key]) to = at < 0 ? 0 : at + moves[event.key];
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = count - 1;
    if (to !== null) {
      event.preventDefault();
      event.stopPropagation();
      focusTreemapEntry(holder, to);
    } else if (event.key === 'Enter' && at >= 0) {
      event.preventDefault();
      event.stopPropagation();
      const shape = treemapTopShapes(holder)[at];
      if (shape) shape.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
      // A folder opened in its stead took the entry away; the list keeps the focus.
      if (!list.contains(document.activeElement)) list.focus();
    } else if (event.key === 'Backspace' && at >= 0) {
      event.preventDefault();
      event.stopPropagation();
      const parent = $('#parent_folder a');
      if (parent) parent.click();
      if (!list.contains(document.activeElement)) list.focus();
    }
  }, true);
  // The ring leaves the picture with the focus.
  on(list, 'focusout', function (event) {
    if (treemapEntryIndex(event.relatedTarget) >= 0) return;
    const holder = $('#treemap', list);
    if (holder) ringTreemapShape(holder, null);
    if (holder) showShapeDetails(null);
  });
}
