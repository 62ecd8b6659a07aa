'use strict';
// The size facts block of hand-made pages, made from the tree the page is
// made of, as the page writer makes it: files may carry disk (the size on
// disk; the default is the length rounded up to the unit), file (a key that
// several names of one file share) and links (its link count); a folder may
// carry sameAs (the path of the folder it is the same folder as).
const { flattenTree, pageText } = require('./handmade-page');

function sizeFactsOf(tree, { unit = 4096, dense = false } = {}) {
  const folders = flattenTree(tree);
  const byPath = new Map(folders.map((f) => [f.path, f.id]));
  const onDisk = [];
  const denseSizes = [];
  const groups = new Map();
  const sameFolder = [];
  const nodes = [];
  (function collect(node) {
    nodes.push(node);
    for (const child of node.folders ?? []) collect(child);
  })(tree);
  folders.forEach((folder, id) => {
    if (nodes[id].sameAs !== undefined) sameFolder.push([id, byPath.get(nodes[id].sameAs)]);
    folder.files.forEach((file, position) => {
      const length = file.size ?? '';
      const rounded = length === '' ? 0 : Math.ceil(Number(length) / unit) * unit;
      const disk = length === '' ? 0 : file.disk ?? rounded;
      denseSizes.push(disk);
      if (disk !== rounded) onDisk.push(id, position, disk);
      if (file.file !== undefined) {
        if (!groups.has(file.file)) groups.set(file.file, { links: 0, names: [] });
        const group = groups.get(file.file);
        group.links = Math.max(group.links, file.links ?? 0);
        group.names.push(id, position);
      }
    });
  });
  const shared = [...groups.values()].filter((g) => g.names.length >= 4)
    .map((g) => [Math.max(g.links, g.names.length / 2), ...g.names]);
  return { unit, ...(dense ? { onDiskDense: denseSizes } : { onDisk }), shared, sameFolder };
}

function sizeFactsBlock(facts) {
  return `<script type="application/json" id="size_data">${JSON.stringify(facts)}</script>\n`;
}

// A page with the block before its last </body>, as the page writer places it.
//   options: as pageText's, and sizeFacts: sizeFactsOf's options, or false for none
function pageTextWithSizes(tree, options = {}) {
  const text = pageText(tree, options);
  if (options.sizeFacts === false) return text;
  const at = text.lastIndexOf('</body>');
  return text.slice(0, at) + sizeFactsBlock(sizeFactsOf(tree, options.sizeFacts)) + text.slice(at);
}

module.exports = { sizeFactsOf, sizeFactsBlock, pageTextWithSizes };
