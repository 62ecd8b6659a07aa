// Names and paths in the records are markup text: "&", "<", ">", '"' and "*"
// arrive as character references, control characters as numeric ones. Markup
// takes them as they are; plain-text uses (comparisons with typed text,
// exported text, link targets) decode them first.

const namedCharacterReferences = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeHtmlText(s) {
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
