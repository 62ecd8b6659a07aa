// Export text that is safe to open and honest to read.
//
//   spreadsheetSafeCell(text)   a CSV cell's text; one that a spreadsheet would
//                               run as a formula (it begins with "=", "+", "-",
//                               "@", a tab or a carriage return) gets an
//                               apostrophe in front, which spreadsheets read as
//                               "this is text"
//   visibleControlCharacters(text)  control characters as their pictures (U+2400…)
//   exportCellText(value)       a CSV cell's text as the export writes it: guarded,
//                               and with its controls drawn visibly while
//                               withVisibleCells(make) runs make (the export box)

const formulaStart = /^[=+\-@\t\r]/;

function spreadsheetSafeCell(text) {
  return formulaStart.test(text) ? "'" + text : text;
}

const controlCharacters = /[\u0000-\u001f\u007f]/g;

export function visibleControlCharacters(text) {
  return text.replace(controlCharacters, function (c) {
    const code = c.charCodeAt(0);
    return String.fromCharCode(code === 0x7f ? 0x2421 : 0x2400 + code);
  });
}

// Set while the export box's text is built, so that CSV cells are drawn
// visibly after their guard (the guard must see the real first character).
let exportForTheBox = false;

export function exportCellText(value) {
  const safe = spreadsheetSafeCell(String(value));
  return exportForTheBox ? visibleControlCharacters(safe) : safe;
}

// Runs make (which builds export text) with CSV cells drawn visibly after
// their guard, for the export box.
export function withVisibleCells(make) {
  exportForTheBox = true;
  try {
    return make();
  } finally {
    exportForTheBox = false;
  }
}
