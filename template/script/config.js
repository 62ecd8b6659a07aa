// The page's configuration, filled in by the page writer, and the one object
// that holds the viewer's mutable state.
export const numberOfFiles = Number('[NUM FILES]');
export const linkFiles = JSON.parse('[LINK FILES]');
export const linkProtocol = "[LINK PROTOCOL]";
export const linkRoot = "[LINK ROOT]";
export const sourceRoot = "[SOURCE ROOT]";
export const sourceParent = sourceRoot.substring(0, sourceRoot.lastIndexOf('/') + 1);
// File extensions whose files get links; empty links every file.
export const onlyLinkExtensions = [];

// The hash as the page was opened, before the first listing rewrites it.
export const originalHash = location.hash.replace(/^#/, '');
export const numDirs = dirs.length;

export const pageState = {
  // The folder the listing shows, as text; "-1" while none is (search results).
  selectedFolderId: '-1',
  // The full path and id of the folder the listing showed last; the
  // restricted search modes start from it.
  currentDir: '',
  currentDirId: -1,
  // The items the list pane shows ({ name, path, type, size, date }), which
  // the export writes.
  currentView: [],
  // The query and mode of the last search that ran (the same search does
  // not run twice; a listing forgets the query).
  previousSearchFor: '',
  previousSearchMode: 'all',
  // The tree entry active before a run of searches, shown again when the
  // search box is emptied.
  previouslySelectedNode: null,
  // The table of the list pane (createVirtualTable).
  listTable: null,
  // Draws the list pane's view again after the size mode changed; null for
  // a folder's listing, which is shown again instead.
  redrawView: null,
};
