// The connectors of the folder tree: the vertical line of an entry with later
// siblings runs down through its open branch, one element per such entry, as
// tall as the rows below it, all in one layer over the rows (guideLayer).
//
//   createTreeGuides(guideLayer) -> { rowIndexOf(node), placeGuide(node, rowIndex),
//                                     dropGuide(node), shiftGuides(afterRow, delta) }

export function createTreeGuides(guideLayer) {
  const guides = new Set();  // the nodes whose guide is drawn

  // The place of a shown node's row among all rows shown (0 for the first).
  function rowIndexOf(node) {
    let index = 0;
    for (let n = node; n.parent; n = n.parent) {
      const siblings = n.parent._children;
      for (let i = 0; i < n.index; i++) index += 1 + siblings[i].rowsBelow;
      if (n.parent.level > 0) index += 1;
    }
    return index;
  }

  // Draws, moves or drops the guide of a shown node whose row is rowIndex-th.
  function placeGuide(node, rowIndex) {
    if (!node.hasGuide()) {
      dropGuide(node);
      return;
    }
    if (!node.guide) {
      node.guide = document.createElement('span');
      node.guide.className = 'dynatree-vline';
      node.guide.style.setProperty('--depth', node.level - 1);
      guideLayer.appendChild(node.guide);
      guides.add(node);
    }
    node.guideRow = rowIndex;
    node.guide.style.setProperty('--row', rowIndex);
    node.guide.style.setProperty('--rows', node.rowsBelow);
  }

  function dropGuide(node) {
    if (!node.guide) return;
    node.guide.remove();
    node.guide = null;
    guides.delete(node);
  }

  // Rows were shown (delta > 0) or hidden below the row afterRow.
  function shiftGuides(afterRow, delta) {
    for (const node of guides) {
      if (node.guideRow <= afterRow) continue;
      node.guideRow += delta;
      node.guide.style.setProperty('--row', node.guideRow);
    }
  }

  return { rowIndexOf, placeGuide, dropGuide, shiftGuides };
}
