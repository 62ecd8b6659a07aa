// The treemap view: the current folder drawn as nested rectangles, each
// folder and file sized by its bytes, in the listing's pane. It stands in
// for the listing's table while it is open, and is drawn again whenever the
// list pane shows another folder, changes size or changes colour scheme.
// It follows the lists both ways: a click anywhere in a subfolder's area
// zooms into that subfolder (the tree and breadcrumb follow, and zoom out
// again), a click on a file of the folder selects its row in the listing;
// a details line under the picture tells the shape pointed at, else the
// file selected, else the folder (treemap_details.js). A double click opens
// a file's link.
// Defines setUpTreemap(), called once by the start-up code.

import { pageState } from './config.js';
import { $, delegate, escapeHtml, measurePageStep, on } from './dom.js';
import { downloadToFile } from './export.js';
import { fileExtension, fileKindOf, folderColours, smallItemsColours } from './file_types.js';
import { bytesToSize } from './format.js';
import { buildFileLinkMarkup } from './links.js';
import { folderRecord, getDirName, getDirNameAndPath, getDirTreeSize, getPathToDir, getSubdirs } from './model.js';
import { expandToFolder, folderIdOfPath } from './navigation.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText, splitRecordEntry } from './text.js';
import { layoutTreemapTree } from './treemap_layout.js';
import {
  chooseTreemapFile, lightUpType, markChosenShape, noteFolderDrawn, showTreemapDetails, treemapDisplayPath, treemapFolderDrawn, treemapShare,
} from './treemap_details.js';
import { describeTreemap, setUpTreemapKeys } from './treemap_text.js';
import { folderHash, registerFolderView, setFolderHashView, writeHash } from './view_history.js';
import { visibleNameText } from './visible_names.js';
import { childRecountedBytes, fileSizeIn, recountedPositions, shownSizeMode } from './file_sizes.js';

const treemapSettings = {
  minArea: 16,  // about 4 × 4 px: smaller items are merged
  maxCells: 3000,  // shapes in one picture, so that any folder draws quickly
  frame: 2,
  header: 14,
  minNested: 20,
  legendHeight: 22,  // one line of the legend
  maxLegendLines: 4,
  charWidth: 6.2,  // of the 11 px labels, to cut them to their room
};

export let treemapOpen = false;
let treemapDrawnFor = '';  // folder, size and scheme of the picture shown

// ---- What the page shows now ----

// The folder the list pane lists, or -1 for search results and other views.
function treemapFolderShown() {
  return pageState.selectedFolderId === '-1' ? -1 : pageState.currentDirId;
}

function treemapDarkScheme() {
  return document.documentElement.classList.contains('theme-dark');
}

// The children of a folder for the layout: subfolders by their subtree
// size, then files; names are read only for what gets drawn. The areas add
// up to the folder's size: a file of several names takes room once, where
// its bytes are counted first, so a name that holds them again takes none
// and a subfolder that does is drawn smaller (its tooltip gives its size).
// The children stay objects of one shape: a folder of 100,000 files makes
// as many.
function treemapChildren(folderId) {
  const children = [];
  const mode = shownSizeMode();
  for (const sub of getSubdirs(folderId)) {
    const id = Number(sub);
    children.push({ size: getDirTreeSize(id) - childRecountedBytes(folderId, id, mode), node: id, holder: folderId, entry: -1 });
  }
  const record = folderRecord(folderId);
  const recounted = recountedPositions(folderId);
  if (record) {
    for (let i = 1; i < record.length - 2; i++) {
      const entry = String(record[i]);
      const first = entry.indexOf('*');
      const second = entry.indexOf('*', first + 1);
      const length = entry.substring(first + 1, second);
      const shown = Number(mode === 'apparent' ? length : fileSizeIn(folderId, i - 1, length, mode)) || 0;
      children.push({ size: recounted && recounted.has(i - 1) ? 0 : shown, node: null, holder: folderId, entry: i });
    }
  }
  return children;
}

// ---- Drawing ----

// Relative luminance of a #rrggbb colour, for the label colour that reads best on it.
function treemapLuminance(colour) {
  const channel = function (at) {
    const c = parseInt(colour.substr(at, 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

function treemapLabelColour(fill) {
  const l = treemapLuminance(fill);
  return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? '#111111' : '#ffffff';
}

function treemapLabel(text, x, y, room, fill) {
  const chars = Math.floor((room - 6) / treemapSettings.charWidth);
  if (chars < 3) return '';
  const shown = text.length > chars ? text.substring(0, chars - 1) + '…' : text;
  return '<text x="' + (x + 3).toFixed(1) + '" y="' + (y + 11).toFixed(1) + '" fill="' + treemapLabelColour(fill) + '">' +
      escapeHtml(shown) + '</text>';
}

function treemapRect(cell, fill, stroke, attributes, tooltip) {
  return '<rect x="' + cell.x.toFixed(2) + '" y="' + cell.y.toFixed(2) + '" width="' + Math.max(0, cell.w).toFixed(2) +
      '" height="' + Math.max(0, cell.h).toFixed(2) + '" fill="' + fill + '" stroke="' + stroke + '"' +
      ' data-depth="' + cell.depth + '"' + attributes +
      '><title>' + escapeHtml(tooltip) + '</title></rect>';
}

// The shapes of the picture in the given room, and the legend entries of the
// kinds they show.
function treemapShapes(folderId, width, mapHeight, scheme) {
  const background = scheme === 'dark' ? '#1c2023' : '#ffffff';
  const ink = scheme === 'dark' ? '#e4e7e9' : '#222222';
  const frame = scheme === 'dark' ? '#7b868c' : '#8f8b7a';
  const total = getDirTreeSize(folderId);
  const cells = layoutTreemapTree(folderId, { x: 0, y: 0, w: width, h: mapHeight }, treemapChildren, treemapSettings);
  const parts = [];
  const kindBytes = new Map();
  let smallShown = false;
  for (const cell of cells) {
    const child = cell.child;
    if (child === null) {
      smallShown = true;
      const fill = smallItemsColours[scheme];
      const text = pageTexts.treemap.smallItems(cell.count);
      parts.push(treemapRect(cell, fill, background, ' class="treemap_small" data-kind="small" data-type="small" data-folder="' +
        cell.parent + '" data-size="' + cell.size + '" data-count="' + cell.count + '"',
        pageTexts.treemap.shapeTooltip(text, bytesToSize(cell.size), treemapShare(cell.size, total))));
      if (cell.h >= 14) parts.push(treemapLabel(text, cell.x, cell.y, cell.w, fill));
    } else if (child.node !== null) {
      const name = getDirName(child.node);
      const size = getDirTreeSize(child.node);
      const fill = folderColours[scheme];
      parts.push(treemapRect(cell, fill, frame, ' class="treemap_folder" data-kind="folder" data-type="folder" data-folder="' +
        child.node + '" data-size="' + size + '" data-path="' + escapeHtml(treemapDisplayPath(child.node)) + '"',
        pageTexts.treemap.shapeTooltip(decodeHtmlText(name), bytesToSize(size), treemapShare(size, total))));
      if (cell.header || (cell.h >= 14 && cell.w >= treemapSettings.minNested)) {
        parts.push(treemapLabel(visibleNameText(decodeHtmlText(name)), cell.x, cell.y, cell.w, fill));
      }
    } else {
      const [name] = splitRecordEntry(String(folderRecord(child.holder)[child.entry]));
      const plain = decodeHtmlText(name);
      const kind = fileKindOf(fileExtension(plain));
      kindBytes.set(kind, (kindBytes.get(kind) || 0) + child.size);
      const fill = kind.colour;
      parts.push(treemapRect(cell, fill, background, ' class="treemap_file" data-kind="file" data-type="' + kind.id +
        '" data-folder="' + child.holder + '" data-entry="' + child.entry + '" data-size="' + child.size +
        '" data-path="' + escapeHtml(treemapDisplayPath(child.holder, name)) + '"',
        pageTexts.treemap.shapeTooltip(plain, bytesToSize(child.size), treemapShare(child.size, total))));
      if (cell.h >= 14) parts.push(treemapLabel(visibleNameText(plain), cell.x, cell.y, cell.w, fill));
    }
  }
  if (cells.length === 0) {
    parts.push('<text x="' + (width / 2).toFixed(1) + '" y="' + (mapHeight / 2).toFixed(1) +
      '" text-anchor="middle" fill="' + ink + '">' + escapeHtml(pageTexts.treemap.empty) + '</text>');
  }
  const legend = [...kindBytes.entries()].sort(function (a, b) { return b[1] - a[1]; })
    .map(function (pair) { return { label: pair[0].label, fill: pair[0].colour, type: pair[0].id }; });
  legend.push({ label: pageTexts.treemap.foldersLegend, fill: folderColours[scheme], type: 'folder' });
  if (smallShown) legend.push({ label: pageTexts.treemap.smallItemsLegend, fill: smallItemsColours[scheme], type: 'small' });
  return { parts: parts, legend: legend };
}

// The legend entries placed in lines that leave room for the save buttons,
// so that a narrow picture (a phone) still names every colour it uses; at
// most maxLines lines, entries past them are left out.
function treemapLegendLines(legend, width, saveRoom, maxLines) {
  const lineEnd = width - saveRoom;
  const lines = [[]];
  let x = 6;
  for (const entry of legend) {
    const room = 16 + entry.label.length * treemapSettings.charWidth + 12;
    if (x + room > lineEnd && lines[lines.length - 1].length > 0) {
      if (lines.length === maxLines) break;
      lines.push([]);
      x = 6;
    }
    lines[lines.length - 1].push({ entry: entry, x: x });
    x += room;
  }
  return lines;
}

// The picture's markup: the shapes, then the legend of the kinds they show,
// clear of the save buttons (saveRoom pixels at the legend's right end).
function treemapMarkup(folderId, width, height, saveRoom) {
  const scheme = treemapDarkScheme() ? 'dark' : 'light';
  const background = scheme === 'dark' ? '#1c2023' : '#ffffff';
  const ink = scheme === 'dark' ? '#e4e7e9' : '#222222';
  const lineHeight = treemapSettings.legendHeight;
  const maxLines = Math.max(1, Math.min(treemapSettings.maxLegendLines, Math.floor(height / 4 / lineHeight)));
  let drawn = treemapShapes(folderId, width, Math.max(0, height - lineHeight), scheme);
  let lines = treemapLegendLines(drawn.legend, width, saveRoom, maxLines);
  if (lines.length > 1) {
    // The map gives up the room of the further lines; the kinds it shows may
    // change with its shape, so the legend is placed again from the new one.
    drawn = treemapShapes(folderId, width, Math.max(0, height - lines.length * lineHeight), scheme);
    lines = treemapLegendLines(drawn.legend, width, saveRoom, lines.length);
  }
  const mapHeight = Math.max(0, height - lines.length * lineHeight);
  const parts = drawn.parts;
  parts.push('<g class="treemap_legend">');
  lines.forEach(function (line, n) {
    const y = mapHeight + n * lineHeight + 6;
    for (const placed of line) {
      // Pointing at an entry lights its shapes up; the clear rect takes the pointer over the label.
      const room = 16 + placed.entry.label.length * treemapSettings.charWidth;
      parts.push('<g class="treemap_legend_entry" data-type="' + placed.entry.type + '"><rect x="' + placed.x + '" y="' + (y - 3) +
        '" width="' + room.toFixed(1) + '" height="16" fill="transparent"/><rect x="' + placed.x + '" y="' + y +
        '" width="10" height="10" fill="' + placed.entry.fill + '" stroke="' + ink + '"/>' + '<text x="' + (placed.x + 14) +
        '" y="' + (y + 9) + '" fill="' + ink + '">' + escapeHtml(placed.entry.label) + '</text></g>');
    }
  });
  parts.push('</g>');
  return '<svg xmlns="http://www.w3.org/2000/svg" class="treemap_picture" width="' + width + '" height="' + height +
      '" viewBox="0 0 ' + width + ' ' + height + '" font-family="Arial, Helvetica, sans-serif" font-size="11">' +
      '<title>' + escapeHtml(treemapDisplayPath(folderId)) + '</title>' +
      '<rect width="' + width + '" height="' + height + '" fill="' + background + '"/>' + parts.join('') + '</svg>';
}

// Draws the picture for the folder shown, unless the same one is up already.
function drawTreemap() {
  const list = $('#list_files');
  const folderId = treemapFolderShown();
  let holder = $('#treemap', list);
  if (!treemapOpen || folderId < 0) {
    if (holder) holder.remove();
    const table = $('#files', list);
    if (table) table.hidden = false;
    return;
  }
  const table = $('#files', list);
  if (table) table.hidden = true;
  if (!holder) {
    holder = document.createElement('div');
    holder.id = 'treemap';
    holder.className = 'treemap';
    holder.innerHTML = '<div class="treemap_area"></div><div class="treemap_save">' + escapeHtml(pageTexts.treemap.savePicture) +
        '<button type="button" id="treemap_save_svg">SVG</button><button type="button" id="treemap_save_png">PNG</button></div>' +
        '<div class="treemap_details" role="status"></div>';
    list.appendChild(holder);
  }
  noteFolderDrawn(folderId);
  const area = $('.treemap_area', holder);
  list.scrollTop = 0;
  const width = Math.max(0, Math.floor(list.clientWidth));
  const height = Math.max(0, Math.floor(list.clientHeight - holder.offsetTop - $('.treemap_details', holder).offsetHeight));
  // The buttons' width depends on the fonts of the browser.
  const saveRoom = $('.treemap_save', holder).offsetWidth + 12;
  const key = folderId + ' ' + width + ' ' + height + ' ' + saveRoom + ' ' + treemapDarkScheme() + ' ' + shownSizeMode();
  if (key === treemapDrawnFor && area.firstChild) return;
  treemapDrawnFor = key;
  measurePageStep('lumenfold:treemap', function () { area.innerHTML = treemapMarkup(folderId, width, height, saveRoom); });
  describeTreemap(holder);
  markChosenShape(holder);
  showTreemapDetails(null);
}

// ---- Acting on the picture ----

// open: shown or not; quiet: the caller writes the hash (another view
// takes the pane, or the browser's own entry is being shown).
export function setTreemapOpen(open, quiet) {
  treemapOpen = open;
  treemapDrawnFor = '';
  setFolderHashView(open ? 'treemap' : '');
  const button = $('#view_treemap');
  button.setAttribute('aria-pressed', open ? 'true' : 'false');
  $('#list_container').classList.toggle('treemap_open', open);
  drawTreemap();
  if (!quiet && pageState.selectedFolderId !== '-1') writeHash(folderHash(pageState.currentDir));
}

// The file's row in the listing, highlighted (and scrolled to, for when
// the listing is shown again).
function selectListedFile(folderId, entry) {
  const view = pageState.currentView;
  for (let i = 0; i < view.length; i++) {
    if (view[i].type === 'file' && view[i].folderId === folderId && view[i].position === entry - 1) {
      if (pageState.listTable) pageState.listTable.markRow(i, 'treemap_selected');
      return;
    }
  }
}

// The subfolder of the folder drawn whose area holds the given folder.
function zoomTarget(folderId) {
  const way = getPathToDir(folderId).map(Number);
  const at = way.indexOf(treemapFolderDrawn());
  return at >= 0 && at < way.length - 1 ? way[at + 1] : folderId;
}

function treemapClicked(event, shape) {
  event.preventDefault();
  const kind = shape.getAttribute('data-kind');
  const folderId = Number(shape.getAttribute('data-folder'));
  if (kind === 'folder' || folderId !== treemapFolderDrawn()) {
    expandToFolder(zoomTarget(folderId));
    return;
  }
  if (kind !== 'file') return;
  const entry = Number(shape.getAttribute('data-entry'));
  chooseTreemapFile(folderId, entry);
  selectListedFile(folderId, entry);
}

// A double click on a file of the folder follows its link, where files have links.
function treemapDoubleClicked(event, shape) {
  const folderId = Number(shape.getAttribute('data-folder'));
  if (shape.getAttribute('data-kind') !== 'file' || folderId !== treemapFolderDrawn()) return;
  const [name] = splitRecordEntry(String(folderRecord(folderId)[Number(shape.getAttribute('data-entry'))]));
  const link = document.createElement('span');
  link.innerHTML = buildFileLinkMarkup(name, getDirNameAndPath(folderId));
  const anchor = $('a', link);
  if (anchor) anchor.click();
}

// ---- Saving the picture ----

// The picture as a standalone SVG file. XML cannot hold most control
// characters, which a name may: they are saved as U+FFFD.
function treemapSvgText() {
  const svg = $('#treemap .treemap_area svg');
  const text = new XMLSerializer().serializeToString(svg);
  return '<?xml version="1.0" encoding="UTF-8"?>\n' + text.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, '\ufffd');
}

function saveTreemapSvg() {
  if ($('#treemap .treemap_area svg')) downloadToFile(treemapSvgText(), 'lumenfold_treemap.svg', 'image/svg+xml');
}

function saveTreemapPng() {
  const svg = $('#treemap .treemap_area svg');
  if (!svg) return;
  const width = Number(svg.getAttribute('width'));
  const height = Number(svg.getAttribute('height'));
  const scale = Math.max(1, Math.min(3, window.devicePixelRatio || 1));
  const image = new Image();
  image.onload = function () {
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const context = canvas.getContext('2d');
    context.scale(scale, scale);
    context.drawImage(image, 0, 0, width, height);
    canvas.toBlob(function (blob) { if (blob) downloadToFile(blob, 'lumenfold_treemap.png', 'image/png'); }, 'image/png');
  };
  image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(treemapSvgText());
}

export function setUpTreemap() {
  on($('#view_treemap'), 'click', function () { setTreemapOpen(!treemapOpen); });
  const list = $('#list_files');
  delegate(list, 'click', '#treemap_save_svg', saveTreemapSvg);
  delegate(list, 'click', '#treemap_save_png', saveTreemapPng);
  delegate(list, 'click', '#treemap rect[data-kind]', treemapClicked);
  delegate(list, 'dblclick', '#treemap rect[data-kind]', treemapDoubleClicked);
  delegate(list, 'mouseover', '#treemap rect[data-kind]', function (event, shape) { showTreemapDetails(shape); });
  delegate(list, 'mouseover', '#treemap .treemap_legend_entry', function (event, entry) { lightUpType(entry.getAttribute('data-type')); });
  on(list, 'mouseout', function (event) {
    const target = event.target instanceof Element ? event.target : null;
    const to = event.relatedTarget instanceof Element ? event.relatedTarget : null;
    if (target && target.closest('#treemap rect[data-kind]') && !(to && to.closest('#treemap rect[data-kind]'))) showTreemapDetails(null);
    if (target && target.closest('#treemap .treemap_legend_entry') && !(to && to.closest('#treemap .treemap_legend_entry'))) lightUpType(null);
  });
  setUpTreemapKeys(showTreemapDetails);
  // Back and Forward (or the address) to a folder's picture.
  registerFolderView('treemap', {
    show: function (path) {
      setFolderHashView('treemap');
      expandToFolder(folderIdOfPath(path));
      setTreemapOpen(true);
    },
    leave: function () { if (treemapOpen) setTreemapOpen(false, true); },
  });
  // Every view replaces the list pane's content; the picture follows.
  new MutationObserver(function () {
    if (treemapOpen && !$('#treemap', list)) drawTreemap();
  }).observe(list, { childList: true });
  let pending = false;
  const redrawSoon = function () {
    if (!treemapOpen || pending) return;
    pending = true;
    requestAnimationFrame(function () {
      pending = false;
      drawTreemap();
    });
  };
  if (typeof ResizeObserver !== 'undefined') new ResizeObserver(redrawSoon).observe(list);
  on(window, 'resize', redrawSoon);
  new MutationObserver(redrawSoon).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
}
