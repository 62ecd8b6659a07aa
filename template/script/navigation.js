// The folder tree in the left pane, activation and the location hash.

let folderTree = null;

function rootTreeTitle() {
  const name = getDirName(0);
  return isPosixSnapshot ? name : name.replace('/', '\\');
}

function folderTreeEntry(id) {
  return { title: getDirName(id), key: String(id), isFolder: true, tooltip: bytesToSize(getDirTreeSize(id)) };
}

// Adds the whole subtree below node, depth first: an entry, then its subtree,
// then its next sibling. A folder listed twice gets one entry.
function PopulateTreeviewNode(node) {
  const added = new Uint8Array(numDirs);
  const pending = [{ node: node, subdirs: subfolderIndexes(node.key), next: 0 }];
  while (pending.length > 0) {
    const top = pending[pending.length - 1];
    if (top.next >= top.subdirs.length) {
      pending.pop();
      continue;
    }
    const id = top.subdirs[top.next++];
    if (id <= 0 || added[id]) continue;
    added[id] = 1;
    const child = top.node.addChild(folderTreeEntry(id));
    pending.push({ node: child, subdirs: subfolderIndexes(id), next: 0 });
  }
}

function expandToFolder(id) {
  const node = folderTree ? folderTree.getNodeByKey(String(id)) : null;
  if (node) node.activate();
}

function treeGetActiveNode() {
  return folderTree ? folderTree.getActiveNode() : null;
}

function treeActivateNode(node) {
  if (node) node.activate();
}

function treeDeactivateNode(node) {
  if (node) node.deactivate();
}

// "%" is written encoded so that the hash reads back, percent-decoded, as the
// path itself; browsers encode spaces and other letters on their own.
function folderPathToHash(path) {
  return '#' + path.replace(/%/g, '%25');
}

// The folder named by a hash (without its "#"), or -1: percent-decoded first,
// then as it stands, for hashes typed by hand.
function folderIdFromHash(hash) {
  let decoded = null;
  try {
    decoded = decodeURIComponent(hash);
  } catch (e) {
    decoded = null;
  }
  const id = decoded === null ? -1 : getFolderIdFromPath(decoded);
  return id >= 0 || decoded === hash ? id : getFolderIdFromPath(hash);
}

function buildFolderTree() {
  folderTree = createTree($('#treeview'), {
    clickFolderMode: 1,
    minExpandLevel: 2,
    fx: { height: 'toggle', duration: 100 },
    onActivate: function (node) { ShowFolder(node.key); },
    onDblClick: function (node) { node.toggleExpand(); },
  });
  const rootEntry = folderTreeEntry(0);
  rootEntry.title = rootTreeTitle();
  const rootNode = folderTree.getRoot().addChild(rootEntry);
  folderTree.enableUpdate(false);
  PopulateTreeviewNode(rootNode);
  folderTree.enableUpdate(true);
  rootNode.activate();

  if (originalHash !== '') {
    const id = folderIdFromHash(originalHash);
    if (id >= 0) expandToFolder(id);
    else location.hash = '';
  }
}
