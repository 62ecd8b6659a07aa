// The page's configuration, filled in by the page writer, and the viewer's state.
const numberOfFiles = [NUM FILES];
const linkFiles = [LINK FILES];
const linkProtocol = "[LINK PROTOCOL]";
const linkRoot = "[LINK ROOT]";
const sourceRoot = "[SOURCE ROOT]";
const sourceParent = sourceRoot.substring(0, sourceRoot.lastIndexOf('/') + 1);
// File extensions whose files get links; empty links every file.
const onlyLinkExtensions = [];

// The hash as the page was opened, before the first listing rewrites it.
const originalHash = location.hash.replace(/^#/, '');
let SelectedFolderID = '-1';
let currentView = [];
const numDirs = dirs.length;
let currentDir = '';
let currentDirID = -1;
