// Names and paths in the records are markup text: "&", "<", ">", '"' and "*"
// arrive as character references, control characters as numeric ones. Markup
// takes them as they are; plain-text uses (comparisons with typed text,
// exported text, link targets) decode them first.

const namedCharacterReferences = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

export function decodeHtmlText(s) {
  const text = String(s);
  if (text.indexOf('&') < 0) return text;
  return text.replace(/&(?:#(\d+)|#[xX]([0-9a-fA-F]+)|(amp|lt|gt|quot|apos));/g,
      function (whole, decimal, hex, name) {
        if (name) return namedCharacterReferences[name];
        const code = decimal !== undefined ? parseInt(decimal, 10) : parseInt(hex, 16);
        const valid = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code !== 0;
        return valid ? String.fromCodePoint(code) : '\uFFFD';
      });
}

// The three fields of a record entry ("name*size*time", a folder's own entry
// "path*0*time"); missing fields are empty. Faster than split, which matters
// when the search index takes apart a million entries.
export function splitRecordEntry(entry) {
  const first = entry.indexOf('*');
  if (first < 0) return [entry, '', ''];
  const second = entry.indexOf('*', first + 1);
  if (second < 0) return [entry.substring(0, first), entry.substring(first + 1), ''];
  const third = entry.indexOf('*', second + 1);
  return [entry.substring(0, first), entry.substring(first + 1, second),
    third < 0 ? entry.substring(second + 1) : entry.substring(second + 1, third)];
}
