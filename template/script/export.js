// Export of the current view as plain text, JSON or CSV.
// Defines setUpExport(), called once by the start-up code.
function setUpExport() {}
