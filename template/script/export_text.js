// The export text of a view as plain text, JSON or CSV, made from plain
// values only (no page state): the formats, the optional columns, the whole
// text, its beginning for the export box, and the count of exported items.

import { exportCellText } from './export_safety.js';

export const exportFormats = {
  plain: { fileName: 'lumenfold_export.txt', type: 'text/plain;encoding:utf-8' },
  json: { fileName: 'lumenfold_export.json', type: 'application/json;encoding:utf-8' },
  csv: { fileName: 'lumenfold_export.csv', type: 'text/csv;encoding:utf-8' },
};

// The optional fields after the name, in their order: option (its box in the
// lightbox is export_checkbox_col_<option>, which pages without sizes on disk
// lack for disk), JSON member, CSV header word.
export const exportColumns = [
  { option: 'path', member: 'path', header: 'Path' },
  { option: 'type', member: 'type', header: 'Type' },
  { option: 'size', member: 'size', header: 'Size' },
  { option: 'disk', member: 'sizeOnDisk', header: 'Size on disk' },
  { option: 'date', member: 'date', header: 'Date' },
];

// The columns a comparison's views add after the chosen ones: the size in
// the older and the newer snapshot (none where the item was not there) and
// the change in bytes, signed.
export const comparedExportColumns = [
  { member: 'sizeBefore', header: 'Size before' },
  { member: 'sizeAfter', header: 'Size after' },
  { member: 'sizeChange', header: 'Change' },
];

// A comparison's size of an item as JSON: digits with their sign, or null.
function comparedSizeJson(size) {
  return size === null || size === undefined ? 'null' : String(size);
}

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

// A size as a JSON number, as every reader sums it; a listing holds a file's
// size as text. A size the snapshot lacks is null.
// Returned as the JSON text: sizes held as digits (past 2^53 too) keep every one.
function exportSizeNumber(size) {
  if (typeof size === 'number') return isFinite(size) ? JSON.stringify(size) : 'null';
  if (typeof size !== 'string' || !/^\s*\d+\s*$/.test(size)) return 'null';
  return size.trim().replace(/^0+(?=\d)/, '');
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
  const compared = items.length > 0 && items[0].sizeChange !== undefined ? comparedExportColumns : [];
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
      path: path, type: item.type, date: exportIsoDate(item.date, env.isoDate),
      size: env.sizeIn ? env.sizeIn(item, 'apparent') : item.size,
      disk: env.sizeIn && options.columns.disk ? env.sizeIn(item, 'disk') : '',
    };
    if (options.format === 'json') {
      let object = '{"name":' + JSON.stringify(name);
      for (const column of present) {
        const value = column.option === 'size' ? exportSizeNumber(values.size) : JSON.stringify(values[column.option]);
        object += ',"' + column.member + '":' + value;
      }
      for (const column of compared) object += ',"' + column.member + '":' + comparedSizeJson(item[column.member]);
      lines.push(object + '}');
    } else {
      let line = exportCsvValue(name);
      for (const column of present) line += ',' + exportCsvValue(values[column.option]);
      // Counts the page worked out, never a name: a sign and digits, which no
      // spreadsheet runs, so a negative change stays a number.
      for (const column of compared) line += ',"' + (item[column.member] === null ? '' : String(item[column.member])) + '"';
      lines.push(line + '\n');
    }
  }
  return { lines: lines, present: present, compared: compared, complete: complete };
}

// The text of the lines; an incomplete set gives the beginning of the whole
// text, up to the end of its last line.
function joinExportLines(result, format) {
  if (format === 'plain') return result.lines.join('');
  if (format === 'json') {
    return escapeJsonLineSeparators('[\n' + result.lines.join(',\n') + (result.complete ? '\n]' : ',\n'));
  }
  const header = ['Name'].concat(result.present.map(function (column) { return column.header; }),
      result.compared.map(function (column) { return column.header; }));
  return header.map(exportCsvValue).join(',') + '\n' + result.lines.join('');
}

// The export text of a view.
//   items: current view items ({ name, path, type, size, date }; name and path
//          as markup text, path in the snapshot's separator); a comparison's
//          items also hold sizeBefore, sizeAfter and sizeChange (exact counts,
//          null where the item was not there), written as columns of their own
//   options: { files, dirs, fullPath, columns: { path, type, size, disk, date }, format }
//   env: { decode (markup text to plain text), isoDate (Unix time to ISO text),
//          separator ("/" or "\"), sizeIn (optional: an item's size in the
//          mode 'apparent' or 'disk'; without it the item's size is written) }
export function buildExportText(items, options, env) {
  return joinExportLines(exportLines(items, options, env), options.format);
}

// The beginning of the export text, at most limit lines of it:
// { text, complete (the text is the whole text) }.
export function buildExportPreview(items, options, env, limit) {
  const result = exportLines(items, options, env, limit);
  return { text: joinExportLines(result, options.format), complete: result.complete };
}

// The number of items the export writes, one line each.
export function countExportedItems(items, options) {
  let count = 0;
  for (const item of items) if (item.type === 'dir' ? options.dirs : options.files) count++;
  return count;
}
