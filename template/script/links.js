// Links from file names to the real files, as this page was written to make
// them (link_target.js works out each target).

import { linkFiles, linkProtocol, linkRoot, onlyLinkExtensions } from './config.js';
import { escapeHtml } from './dom.js';
import { fileLinkTarget } from './link_target.js';
import { getDirNameAndPath, isPosixSnapshot } from './model.js';
import { visibleNameMarkup } from './visible_names.js';

// The name cell's inner markup: the name as in the record, as a link when
// files are linked.
export function buildFileLinkMarkup(nameAsInRecord, folderFullPath) {
  if (!linkFiles) return visibleNameMarkup(nameAsInRecord);
  const target = fileLinkTarget(nameAsInRecord, folderFullPath, {
    linkProtocol: linkProtocol,
    linkRoot: linkRoot,
    rootPath: getDirNameAndPath(0),
    onlyLinkExtensions: onlyLinkExtensions,
    userAgent: navigator.userAgent,
    posix: isPosixSnapshot,
  });
  const shown = visibleNameMarkup(nameAsInRecord);
  return target === null ? shown : '<a href="' + escapeHtml(target) + '">' + shown + '</a>';
}
