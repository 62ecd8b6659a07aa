// Start-up, in order: layout, model, the size facts and mode, the list
// pane, resize and search handlers, the tree with the first listing,
// export, comparison, the treemap and the space views.
startUpLayout();
buildParentLookup();
setUpSizes();
setUpListPane();
on(window, 'resize', debounce(relayoutAfterResize, 250));
setUpSearch();
buildFolderTree();
setUpExport();
setUpCompare();
setUpTreemap();
setUpSpaceViews();
setUpReadFailures();
