// The listing of one folder in the right pane: breadcrumb, parent entry,
// table of subfolders and files, and the counts line.

function folderLinkMarkup(id, text) {
  return '<a href="#" class="folder_link" id="' + escapeHtml(id) + '">' + text + '</a>';
}

// A row's last two cells; they sort by the raw size and time, not the text shown.
function sizeAndDateCells(size, modified) {
  return '<td class="size" data-sort="' + escapeHtml(size) + '">' + bytesToSize(size) + '</td>' +
      '<td class="date" data-sort="' + escapeHtml(modified) + '">' + timestampToDate(modified) + '</td>';
}

function countText(count, singular) {
  return count + ' ' + singular + (count === 1 ? '' : 's');
}

function countsLine(folders, folderBytes, files, fileBytes) {
  return countText(folders, 'folder') + ' (' + bytesToSize(folderBytes) + '), ' +
      countText(files, 'file') + ' (' + bytesToSize(fileBytes) + ')';
}

// The root's name in the breadcrumb: a drive C:/ shows as C, the POSIX root as "/".
function breadcrumbRootName(name) {
  return isPosixSnapshot ? name : name.split(':/').join('');
}

function ShowFolder(FolderID) {
  if (SelectedFolderID === FolderID) return false;
  SelectedFolderID = FolderID;
  const searchBox = $('#search_text');
  if (searchBox) searchBox.value = '';
  PreviousSearchFor = '';

  const way = getPathToDir(FolderID);
  const fullPath = getDirNameAndPath(FolderID);
  const viewPath = toDisplayPath(fullPath);

  let breadcrumb = '';
  way.forEach(function (id, i) {
    const name = i === 0 ? breadcrumbRootName(getDirName(id)) : getDirName(id);
    breadcrumb += folderLinkMarkup(id, visibleNameMarkup(name)) + '<span class="path_divider"></span>';
  });

  currentDir = fullPath;
  currentDirID = Number(FolderID);
  location.hash = folderPathToHash(currentDir);
  $('#list_header').innerHTML = breadcrumb;

  let html = '';
  let tableClass = 'tablesorter';
  if (Number(FolderID) !== 0) {
    html += '<span id="parent_folder" class="file_folder">' +
        folderLinkMarkup(window.parent_folders[FolderID], ' [..]') + '</span>\n' +
        '<div id="parent_folder_border"></div>';
    tableClass += ' has-parent-folder';
  }
  if (showComparedFolder(FolderID, html, tableClass)) return false;
  html += '<table id="files" class="' + tableClass + '"><thead><tr><th>Name</th><th>Size</th>' +
      '<th>Modified</th></tr></thead><tbody>';
  currentView = [];
  let folders = 0;
  let files = 0;
  let folderBytes = 0;

  for (const subId of getSubdirs(FolderID)) {
    const name = getDirName(subId);
    const size = getDirTreeSize(subId);
    const modified = getDirModified(subId);
    folderBytes += size;
    html += '<tr><td><span class="file_folder">' + folderLinkMarkup(subId, ' ' + visibleNameMarkup(name)) + '</span></td>' +
        sizeAndDateCells(size, modified) + '</tr>\n';
    currentView.push({ name: name, path: viewPath, type: 'dir', size: size, date: modified });
    folders++;
  }

  const record = folderRecord(FolderID) || ['', 0, ''];
  for (let i = 1; i < record.length - 2; i++) {
    const [name, size, modified] = splitRecordEntry(String(record[i]));
    html += '<tr><td><span class="file">' + buildFileLinkMarkup(name, fullPath) + '</span></td>' +
        sizeAndDateCells(size, modified) + '</tr>\n';
    currentView.push({ name: name, path: viewPath, type: 'file', size: size, date: modified });
    files++;
  }
  html += '</tbody></table>';

  $('#list_files').innerHTML = html;
  addFolderClickEventHandlers();
  makeTableSortable($('#files'), { sortInitialOrder: 'desc', headers: { 1: { sorter: 'datasort' }, 2: { sorter: 'datasort' } } });
  $('#list_footer_info_label').innerHTML = countsLine(folders, folderBytes, files, getDirSize(FolderID));
  return false;
}

function folderLinkClicked(event) {
  event.preventDefault();
  event.stopPropagation();
  expandToFolder(this.id);
  return false;
}

// Folder links in the list area get their own handler, which keeps the
// click from reaching the page-wide one below.
function addFolderClickEventHandlers() {
  for (const link of $all('#list_files a.folder_link')) link.onclick = folderLinkClicked;
}

// Every other folder link (the breadcrumb), wherever and whenever it exists.
function setUpFolderLinkDelegation() {
  delegate(document.body, 'click', 'a.folder_link', function (event, link) {
    event.preventDefault();
    expandToFolder(link.id);
  });
}

// Sorts by the cell's data-sort value, else its text, as numbers.
const datasortParser = {
  id: 'datasort',
  is: function () { return false; },
  format: function (text, table, cell) {
    const value = cell.getAttribute('data-sort');
    return value === null || value === '' ? text : value;
  },
  type: 'numeric',
};
