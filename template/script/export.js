// The export of the current view as plain text, JSON or CSV: the export box's
// text, saving, and the lightbox (export_text.js makes the text itself).
//
// Interface: downloadToFile(content, fileName, mimeType) (the treemap saves with it too),
// and setUpExport(), called once by the start-up code.

import { pageState } from './config.js';
import { $, $all, afterNextPaint, measurePageStep, on, setBusy, showNote } from './dom.js';
import { fadeIn, fadeOut } from './effects.js';
import { visibleControlCharacters, withVisibleCells } from './export_safety.js';
import { buildExportPreview, buildExportText, countExportedItems, exportColumns, exportFormats } from './export_text.js';
import { timestampToIsoString } from './format.js';
import { displaySeparator } from './model.js';
import { pageTexts } from './page_texts.js';
import { decodeHtmlText } from './text.js';
import { hasSizeFacts } from './file_sizes.js';
import { exportItemSize } from './file_sizes_shown.js';

// ---- The export box's text ----

// Control characters stand in the records as themselves or as numeric
// references; the quick test lets nearly every view through undecoded.
const mayHoldControls = /[\u0000-\u001f\u007f]|&#/;

function viewHoldsControls(items) {
  const holds = function (text) {
    const s = String(text);
    return mayHoldControls.test(s) && /[\u0000-\u001f\u007f]/.test(decodeHtmlText(s));
  };
  for (const item of items) if (holds(item.name) || holds(item.path)) return true;
  return false;
}

// The text for the export box (at most limit lines of the export): the exact
// text, or, when a name or path of the view holds control characters, the same
// lines with them drawn visibly (and a note that the saved file is exact).
function exportBoxText(exactText, items, options, limit) {
  // JSON writes control characters as escapes, which read well as they are.
  const visible = options.format !== 'json' && viewHoldsControls(items);
  showExportExactNote(visible);
  if (!visible) return exactText;
  return withVisibleCells(function () {
    return buildExportPreview(items, options, {
      decode: options.format === 'csv' ? decodeHtmlText : function (s) { return visibleControlCharacters(decodeHtmlText(s)); },
      isoDate: timestampToIsoString,
      separator: displaySeparator,
      sizeIn: exportSizeIn(),
    }, limit).text;
  });
}

function showExportExactNote(shown) {
  showNote('export_exact_note', shown ? pageTexts.exportBox.exactNote : '',
      { tag: 'span', parent: $('#export_save').parentNode });
}

// The sizes the export writes, from the size facts where the page has them.
function exportSizeIn() {
  return hasSizeFacts() ? exportItemSize : undefined;
}

// ---- Saving ----

// Offers content as a file: the old Internet Explorer save, a download link,
// or a data address. Each way saves the text as UTF-8 without a byte-order mark.
export function downloadToFile(content, fileName, mimeType) {
  const type = mimeType || 'application/octet-stream';
  if (navigator.msSaveBlob) {
    navigator.msSaveBlob(new Blob([content], { type: type }), fileName);
    return;
  }
  const link = document.createElement('a');
  if (window.URL && URL.createObjectURL && 'download' in link) {
    const address = URL.createObjectURL(new Blob([content], { type: type }));
    link.href = address;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    // The browser reads the blob after the click; the address is freed later.
    setTimeout(function () { URL.revokeObjectURL(address); }, 60000);
    return;
  }
  location.href = 'data:application/octet-stream,' + encodeURIComponent(content);
}

// ---- The lightbox ----

export const { setUpExport } = (function () {
  // The text box holds at most this many lines: a box holding tens of
  // megabytes takes seconds to fill. Save always writes the whole text.
  const previewLines = 1000;

  function exportEnv() {
    return { decode: decodeHtmlText, isoDate: timestampToIsoString, separator: displaySeparator,
      sizeIn: exportSizeIn() };
  }

  function exportOptionBox(name) {
    return $('#export_checkbox_' + name);
  }

  function exportColumnBox(column) {
    return exportOptionBox('col_' + column.option);
  }

  function readExportOptions() {
    const checked = $('#export_lightbox input[name="export_options"]:checked');
    const columns = {};
    for (const column of exportColumns) columns[column.option] = Boolean(exportColumnBox(column) && exportColumnBox(column).checked);
    return {
      files: exportOptionBox('files').checked,
      dirs: exportOptionBox('dirs').checked,
      fullPath: exportOptionBox('path').checked,
      columns: columns,
      format: checked ? checked.value : 'plain',
    };
  }

  function selectExportText() {
    const area = $('#export_text');
    area.focus();
    area.select();
  }

  function populateExport() {
    const options = readExportOptions();
    const preview = measurePageStep('lumenfold:export-preview', function () {
      return buildExportPreview(pageState.currentView, options, exportEnv(), previewLines);
    });
    $('#export_text').value = exportBoxText(preview.text, pageState.currentView, options, previewLines);
    const more = $('#export_more');
    if (preview.complete) {
      more.textContent = '';
    } else {
      const total = countExportedItems(pageState.currentView, options);
      more.textContent = pageTexts.exportBox.partShown(previewLines, total);
    }
    selectExportText();
  }

  function setExportColumnsEnabled(enabled) {
    for (const column of exportColumns) if (exportColumnBox(column)) exportColumnBox(column).disabled = !enabled;
    $('#export_options_columns').style.opacity = enabled ? '1' : '0.5';
  }

  function openExport() {
    const bodyHeight = document.body.clientHeight;
    // Both kinds, so that a folder holding only folders does not open empty.
    exportOptionBox('files').checked = true;
    exportOptionBox('dirs').checked = true;
    setExportColumnsEnabled(false);
    populateExport();
    const box = $('#export_content');
    const style = getComputedStyle(box);
    const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
    box.style.height = Math.max(0, bodyHeight - 80 - padding) + 'px';
    box.style.top = '40px';
    fadeIn($('#export_lightbox'), 200, selectExportText);
  }

  function closeExport() {
    const lightbox = $('#export_lightbox');
    if (getComputedStyle(lightbox).display !== 'none') fadeOut(lightbox, 200);
  }

  // The whole text is made when it is saved; a big one shows the busy sign
  // on the link until it is offered.
  let saving = false;

  function saveExport() {
    if (saving) return;
    const options = readExportOptions();
    const format = exportFormats[options.format] || exportFormats.plain;
    const link = $('#export_save');
    function save() {
      const text = measurePageStep('lumenfold:export-text', function () {
        return buildExportText(pageState.currentView, options, exportEnv());
      });
      downloadToFile(text, format.fileName, format.type);
    }
    if (pageState.currentView.length <= previewLines) {
      save();
      return;
    }
    saving = true;
    setBusy(link, true);
    afterNextPaint(function () {
      try {
        save();
      } finally {
        saving = false;
        setBusy(link, false);
      }
    });
  }

  function setUpExport() {
    on($('#list_footer_open_export'), 'click', openExport);
    on($('#export_save'), 'click', function (event) {
      event.preventDefault();
      saveExport();
    });
    on($('#export_close'), 'click', function (event) {
      event.preventDefault();
      closeExport();
    });
    on($('#export_content'), 'click', function (event) { event.stopPropagation(); });
    on($('#export_lightbox'), 'click', closeExport);
    for (const input of $all('#export_lightbox input[type="radio"], #export_lightbox input[type="checkbox"]')) {
      on(input, 'click', function () {
        if (input.type === 'radio') setExportColumnsEnabled(input.value !== 'plain');
        populateExport();
      });
    }
    on(document, 'keydown', function (event) {
      if ((event.keyCode || event.which) === 27) closeExport();
    });
  }

  return { setUpExport };
})();
