// Export of the current view as plain text, JSON or CSV.
//
// Interface: the text builders below (plain values only, no page state),
// downloadToFile(content, fileName, mimeType) (the treemap saves with it too),
// and setUpExport(), called once by the start-up code.

// ---- Formatting (plain values only, no page state) ----

const exportFormats = {
  plain: { fileName: 'lumenfold_export.txt', type: 'text/plain;encoding:utf-8' },
  json: { fileName: 'lumenfold_export.json', type: 'application/json;encoding:utf-8' },
  csv: { fileName: 'lumenfold_export.csv', type: 'text/csv;encoding:utf-8' },
};

// The optional fields after the name, in their order: option (its box in the
// lightbox is export_checkbox_col_<option>), JSON member, CSV header word.
const exportColumns = [
  { option: 'path', member: 'path', header: 'Path' },
  { option: 'type', member: 'type', header: 'Type' },
  { option: 'size', member: 'size', header: 'Size' },
  { option: 'date', member: 'date', header: 'Date' },
];

// A Unix time (seconds, text or number) through toIso, or empty text for a
// time that is missing, "-" or out of the date range.
function exportIsoDate(timestamp, toIso) {
  if (typeof timestamp === 'string' && !/^\s*-?\d+\s*$/.test(timestamp)) return '';
  if (typeof timestamp === 'number' && !isFinite(timestamp)) return '';
  try {
    return toIso(timestamp);
  } catch (e) {
    return '';
  }
}

// JSON text with U+2028 and U+2029 escaped too, so that no reader of the text
// finds a line break inside a value. They can only stand inside strings.
function escapeJsonLineSeparators(json) {
  return /[\u2028\u2029]/.test(json) ? json.replace(/[\u2028\u2029]/g, function (c) {
    return c === '\u2028' ? '\\u2028' : '\\u2029';
  }) : json;
}

// Every CSV value is guarded against formulas, quoted, and a quote inside it doubled.
function exportCsvValue(value) {
  return '"' + exportCellText(value).replace(/"/g, '""') + '"';
}

// The lines of a view's export text, at most limit of them (no limit when it
// is undefined): { lines, present (the optional columns chosen), complete }.
function exportLines(items, options, env, limit) {
  const present = exportColumns.filter(function (column) { return options.columns[column.option]; });
  const lines = [];
  const max = limit === undefined ? Infinity : limit;
  let complete = true;
  for (const item of items) {
    const exported = item.type === 'dir' ? options.dirs : options.files;
    if (!exported) continue;
    if (lines.length >= max) {
      complete = false;
      break;
    }
    const path = env.decode(item.path);
    let name = env.decode(item.name);
    if (options.fullPath) {
      // An item in the root of a drive (or of "/") already has its separator.
      name = path + (path.endsWith(env.separator) ? '' : env.separator) + name;
    }
    if (options.format === 'plain') {
      lines.push(name + '\n');
      continue;
    }
    const values = {
      path: path, type: item.type, size: item.size, date: exportIsoDate(item.date, env.isoDate),
    };
    if (options.format === 'json') {
      let object = '{"name":' + JSON.stringify(name);
      for (const column of present) {
        object += ',"' + column.member + '":' + JSON.stringify(values[column.option]);
      }
      lines.push(object + '}');
    } else {
      let line = exportCsvValue(name);
      for (const column of present) line += ',' + exportCsvValue(values[column.option]);
      lines.push(line + '\n');
    }
  }
  return { lines: lines, present: present, complete: complete };
}

// The text of the lines; an incomplete set gives the beginning of the whole
// text, up to the end of its last line.
function joinExportLines(result, format) {
  if (format === 'plain') return result.lines.join('');
  if (format === 'json') {
    return escapeJsonLineSeparators('[\n' + result.lines.join(',\n') + (result.complete ? '\n]' : ',\n'));
  }
  const header = ['Name'].concat(result.present.map(function (column) { return column.header; }));
  return header.map(exportCsvValue).join(',') + '\n' + result.lines.join('');
}

// The export text of a view.
//   items: current view items ({ name, path, type, size, date }; name and path
//          as markup text, path in the snapshot's separator)
//   options: { files, dirs, fullPath, columns: { path, type, size, date }, format }
//   env: { decode (markup text to plain text), isoDate (Unix time to ISO text),
//          separator ("/" or "\") }
function buildExportText(items, options, env) {
  return joinExportLines(exportLines(items, options, env), options.format);
}

// The beginning of the export text, at most limit lines of it:
// { text, complete (the text is the whole text) }.
function buildExportPreview(items, options, env, limit) {
  const result = exportLines(items, options, env, limit);
  return { text: joinExportLines(result, options.format), complete: result.complete };
}

// The number of items the export writes, one line each.
function countExportedItems(items, options) {
  let count = 0;
  for (const item of items) if (item.type === 'dir' ? options.dirs : options.files) count++;
  return count;
}

// ---- Saving ----

// Offers content as a file: the old Internet Explorer save, a download link,
// or a data address. Each way saves the text as UTF-8 without a byte-order mark.
function downloadToFile(content, fileName, mimeType) {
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

const { setUpExport } = (function () {
  // The text box holds at most this many lines: a box holding tens of
  // megabytes takes seconds to fill. Save always writes the whole text.
  const previewLines = 1000;

  function exportEnv() {
    return { decode: decodeHtmlText, isoDate: timestampToIsoString, separator: displaySeparator };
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
    for (const column of exportColumns) columns[column.option] = exportColumnBox(column).checked;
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
    for (const column of exportColumns) exportColumnBox(column).disabled = !enabled;
    $('#export_options_columns').classList.toggle('export_columns_off', !enabled);
  }

  // While the box is open: gives the focus back to where it was.
  let releaseFocus = null;

  function openExport() {
    const bodyHeight = document.body.clientHeight;
    exportOptionBox('files').checked = true;
    setExportColumnsEnabled(false);
    populateExport();
    const box = $('#export_content');
    const style = getComputedStyle(box);
    const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
    box.style.height = Math.max(0, bodyHeight - 80 - padding) + 'px';
    box.style.top = '40px';
    if (!releaseFocus) releaseFocus = holdFocusWithin(box);
    fadeIn($('#export_lightbox'), 200, selectExportText);
  }

  function closeExport() {
    const lightbox = $('#export_lightbox');
    if (getComputedStyle(lightbox).display !== 'none') fadeOut(lightbox, 200);
    if (releaseFocus) {
      releaseFocus();
      releaseFocus = null;
    }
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
