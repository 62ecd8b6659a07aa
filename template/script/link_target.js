// The link target of a file, from plain values only (no page state): its
// protocol, link root, the folder below the snapshot root and the name, each
// encoded, and never a link that runs script.

import { pageTexts } from './page_texts.js';
import { decodeHtmlText } from './text.js';

// Characters a URL path cannot carry as themselves are percent-encoded, so a
// link opens the right file whatever its name holds; "/" stays a separator.
// On POSIX "\" is an ordinary name character, so it is encoded too.
function percentEncodeLinkPart(text, encodeBackslash) {
  let out = '';
  for (const ch of text) {
    const code = ch.codePointAt(0);
    if (code < 0x20 || code === 0x7F || ' "#%<>?`{}|^[]'.indexOf(ch) >= 0 ||
        (encodeBackslash && ch === '\\')) {
      out += encodeURIComponent(ch);
    } else {
      out += ch;
    }
  }
  return out;
}

// The schemes a file link may have: those that open a file. A one-letter
// "scheme" is a drive.
const allowedLinkSchemes = ['file', 'http', 'https', 'smb', 'ftp'];

function linkScheme(target) {
  const match = /^([a-z][a-z0-9+.-]*):/i.exec(target);
  return match && match[1].length > 1 ? match[1].toLowerCase() : null;
}

// The link target for a file, or null when the file gets no link.
//   name, folderPath: as the records hold them (markup text, "/" separators)
//   settings: { linkProtocol, linkRoot, rootPath (the root folder's path as its
//               record holds it), onlyLinkExtensions, userAgent, posix }
export function fileLinkTarget(name, folderPath, settings) {
  const extensions = settings.onlyLinkExtensions || [];
  if (extensions.length > 0) {
    const plainName = decodeHtmlText(name);
    const extension = plainName.substring(plainName.lastIndexOf('.') + 1);
    if (extensions.indexOf(extension) < 0) return null;
  }
  let relative = String(folderPath).substring(settings.rootPath.length);
  if (relative !== '') relative += '/';
  const encodedFolder = percentEncodeLinkPart(decodeHtmlText(relative), settings.posix)
      .replace(/%2F/gi, '/');
  const encodedName = percentEncodeLinkPart(decodeHtmlText(name), settings.posix);
  // A link root that is a path (not a web address) names folders too: "%",
  // "?", "#" or spaces in it must not be read as URL syntax.
  const linkRootIsPath = settings.linkRoot.indexOf('://') < 0;
  const encodedRoot = linkRootIsPath ? percentEncodeLinkPart(settings.linkRoot, settings.posix) : settings.linkRoot;
  if ((settings.userAgent || '').toLowerCase().indexOf('msie') >= 0 &&
      settings.linkProtocol.indexOf('file:') >= 0) {
    return "javascript:alert('" + pageTexts.localLinksRefused.replace(/[\\']/g, '\\$&') + "')";
  }
  let target = settings.linkProtocol + encodedRoot + encodedFolder + encodedName;
  if (target.charAt(0) === '/') target = target.substring(1);
  target = target.replace(/\\/g, '/');
  target = target.replace(/#/g, '%23');
  const scheme = target.indexOf('://');
  if (scheme >= 0) {
    target = target.substring(0, scheme + 3) + target.substring(scheme + 3).replace(/\/\//g, '/');
  } else {
    target = target.replace(/\/\//g, '/');
  }
  // A relative link whose first segment holds ":" (a file named
  // "javascript:..." linked relative to the page) would read as a scheme.
  const rootScheme = linkScheme(settings.linkProtocol + settings.linkRoot);
  if (rootScheme === null && /^[^/]*:/.test(target)) target = './' + target;
  // Whatever a record or a template says, a link never runs script.
  const targetScheme = linkScheme(target);
  if (targetScheme !== null && allowedLinkSchemes.indexOf(targetScheme) < 0) return null;
  return target;
}
