// The page layout: content area and list heights, the splitter (or on narrow
// screens the tree panel), re-layout on window resize, and debounce.

function debounce(func, wait, immediate) {
  let timer = null;
  return function () {
    const receiver = this;
    const args = arguments;
    const callNow = immediate && timer === null;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () {
      timer = null;
      if (!immediate) func.apply(receiver, args);
    }, wait);
    if (callNow) func.apply(receiver, args);
  };
}

function setContentAreaHeight() {
  setContentHeight($('#content'),
      outerHeightWithMargins($('#wrapper')) - outerHeightWithMargins($('#app_header')) - 1);
}

function setListFilesHeight() {
  setContentHeight($('#list_files'), contentHeight($('#content')) -
      outerHeightWithMargins($('#list_header')) - outerHeightWithMargins($('#list_footer')) - 1);
}

function startUpLayout() {
  const totalSize = $('#tot_size');
  totalSize.textContent = bytesToSize(totalSize.textContent);
  $('#loading').remove();
  const content = $('#content');
  content.style.display = 'block';
  setContentAreaHeight();
  // Measured after the first listing has put in its breadcrumb and counts line.
  setTimeout(setListFilesHeight, 1);
  makeVerticalSplitter(content, { sizeLeft: 200, collapsed: isNarrowLayout });
  setUpTreePanel();
  setUpSearchShortcut();
}

function relayoutAfterResize() {
  const content = $('#content');
  // Twice: one pass does not always leave the splitter's panes drawn right.
  for (let pass = 0; pass < 2; pass++) {
    setContentAreaHeight();
    content.dispatchEvent(new Event('resize'));
  }
  setListFilesHeight();
}
