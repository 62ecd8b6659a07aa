// Start-up, in order: the template's texts in the language shown, the
// links of a set of pages (before the layout: they add to the header),
// layout, model, the list pane, resize and search handlers, the tree with
// the first listing (a chosen entry whose folder has a page of its own
// opens that page), export, comparison, the listing of such folders, the
// treemap, the space views, the help panel and the way Back and Forward
// show views again, once the body is there. The theme, the page's language
// and the loading sign come first, in the page's head (loading.js): they are
// set before the body is drawn.

import { putPageTexts } from './markup_texts.js';
import { setUpCompare } from './compare_view.js';
import { debounce, on } from './dom.js';
import { setUpExport } from './export.js';
import { setUpHelpPanel } from './help_panel.js';
import { relayoutAfterResize, startUpLayout } from './layout.js';
import { setUpListPane, showFolder } from './listing.js';
import { buildParentLookup } from './model.js';
import { buildFolderTree, showFolderOfHash } from './navigation.js';
import { setUpReadFailures } from './read_failures.js';
import { runSearchText, setUpSearch } from './search.js';
import { setUpSpaceViews } from './space_views.js';
import { openSubtreePage, setUpSplitListing, setUpSplitPages } from './split_pages.js';
import { closeTreePanel } from './tree_panel.js';
import { setUpTreemap } from './treemap_view.js';
import { setUpSizes } from './file_sizes_view.js';
import { setUpViewHistory } from './view_history.js';

document.addEventListener('DOMContentLoaded', function () {
putPageTexts();
setUpSplitPages();
startUpLayout();
buildParentLookup();
setUpSizes();
setUpListPane();
on(window, 'resize', debounce(relayoutAfterResize, 250));
setUpSearch();
buildFolderTree(showFolder, function (node) {
  if (!openSubtreePage(node.key)) closeTreePanel();
});
setUpExport();
setUpCompare();
setUpSplitListing();
setUpTreemap();
setUpSpaceViews();
setUpReadFailures();
setUpHelpPanel();
setUpViewHistory(showFolderOfHash, runSearchText);
});
