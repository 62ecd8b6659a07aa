// Names that show nothing (only zero-width, format, control or space
// characters) get a placeholder that says what they hold, such as
// "(U+200B)", so that their row and tree entry have something to see and
// click. The placeholder is drawn by style (generated content), so the text
// of the element, which sorting and every reader of the page take, is still
// the real name; links and exports use the real name as before.
//
//   visibleNameMarkup(name)   name (markup text) as it is, or wrapped in an
//                             element that shows its placeholder
//   visibleNameText(plain)    a plain name, or its placeholder, for pictures

import { escapeHtml } from './dom.js';
import { decodeHtmlText } from './text.js';

const unseenCharacter = '\\p{Cf}\\p{Cc}\\p{Z}\\p{M}\\s\\u115F\\u1160\\u3164\\uFFA0\\u2800';
const seenCharacterPattern = new RegExp('[^' + unseenCharacter + ']', 'u');
const placeholderLength = 8;  // code points named before "…"

function nameShowsNothing(plain) {
  return plain !== '' && !seenCharacterPattern.test(plain);
}

function unseenNamePlaceholder(plain) {
  const points = Array.from(plain).map(function (c) {
    return 'U+' + c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
  });
  const shown = points.slice(0, placeholderLength).join(' ');
  return '(' + shown + (points.length > placeholderLength ? ' …' : '') + ')';
}

export function visibleNameMarkup(name) {
  const raw = String(name);
  // Character references stand for what they decode to; only names with
  // one need decoding, and nearly every name has a seen character anyway.
  const plain = raw.indexOf('&') < 0 ? raw : decodeHtmlText(raw);
  if (!nameShowsNothing(plain)) return raw;
  return '<span class="name_placeholder" data-placeholder="' + escapeHtml(unseenNamePlaceholder(plain)) + '">' +
      raw + '</span>';
}

export function visibleNameText(plain) {
  return nameShowsNothing(plain) ? unseenNamePlaceholder(plain) : plain;
}
