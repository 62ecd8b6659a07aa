// Start-up, in order: layout, model, the list pane, resize and search
// handlers, the tree with the first listing, export, comparison, the
// treemap, the space views and the help panel.
startUpLayout();
buildParentLookup();
setUpListPane();
on(window, 'resize', debounce(relayoutAfterResize, 250));
setUpSearch();
buildFolderTree();
setUpExport();
setUpCompare();
setUpTreemap();
setUpSpaceViews();
setUpReadFailures();
setUpHelpPanel();
