// Export text that is safe to open and honest to read.
//
//   spreadsheetSafeCell(text)   a CSV cell's text; one that a spreadsheet would
//                               run as a formula (it begins with "=", "+", "-",
//                               "@", a tab or a carriage return) gets an
//                               apostrophe in front, which spreadsheets read as
//                               "this is text"
//   visibleControlCharacters(text)  control characters as their pictures (U+2400…)
//   exportBoxText(exactText, items, options, limit)
//                               the text for the export box (at most limit lines
//                               of the export): the exact text, or, when a name or
//                               path of the view holds control characters, the
//                               same lines with them drawn visibly (and a note
//                               that the saved file is exact)

const formulaStart = /^[=+\-@\t\r]/;

function spreadsheetSafeCell(text) {
  return formulaStart.test(text) ? "'" + text : text;
}

const controlCharacters = /[\u0000-\u001f\u007f]/g;

function visibleControlCharacters(text) {
  return text.replace(controlCharacters, function (c) {
    const code = c.charCodeAt(0);
    return String.fromCharCode(code === 0x7f ? 0x2421 : 0x2400 + code);
  });
}

// Set while the export box's text is built, so that CSV cells are drawn
// visibly after their guard (the guard must see the real first character).
let exportForTheBox = false;

function exportCellText(value) {
  const safe = spreadsheetSafeCell(String(value));
  return exportForTheBox ? visibleControlCharacters(safe) : safe;
}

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

function exportBoxText(exactText, items, options, limit) {
  // JSON writes control characters as escapes, which read well as they are.
  const visible = options.format !== 'json' && viewHoldsControls(items);
  showExportExactNote(visible);
  if (!visible) return exactText;
  exportForTheBox = true;
  try {
    return buildExportPreview(items, options, {
      decode: options.format === 'csv' ? decodeHtmlText : function (s) { return visibleControlCharacters(decodeHtmlText(s)); },
      isoDate: timestampToIsoString,
      separator: displaySeparator,
    }, limit).text;
  } finally {
    exportForTheBox = false;
  }
}

function showExportExactNote(shown) {
  showNote('export_exact_note', shown ? pageTexts.exportBox.exactNote : '',
      { tag: 'span', parent: $('#export_save').parentNode });
}
