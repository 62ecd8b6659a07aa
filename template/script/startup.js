// Start-up, in order: layout, model, sorting, folder links, resize and
// search handlers, the tree with the first listing, export, comparison and
// the treemap.
startUpLayout();
buildParentLookup();
addTableSortParser(datasortParser);
setUpFolderLinkDelegation();
on(window, 'resize', debounce(relayoutAfterResize, 250));
setUpSearch();
buildFolderTree();
setUpExport();
setUpCompare();
setUpTreemap();
setUpReadFailures();
