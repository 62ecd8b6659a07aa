// Search over the whole snapshot: the search box, the index and the results.
// Defines setUpSearch(), called once by the start-up code.
function setUpSearch() {}
