'use strict';
// Loads the viewer's pure functions from the template sources, so they can be
// tested without a browser.
const fs = require('node:fs');
const path = require('node:path');

const scriptDir = path.resolve(__dirname, '../../../template/script');

function loadPageFunctions(files, names) {
  const source = files.map((f) => fs.readFileSync(path.join(scriptDir, f), 'utf8')).join('\n');
  // eslint-disable-next-line no-new-func
  return new Function(`"use strict";\n${source}\nreturn { ${names.join(', ')} };`)();
}

module.exports = { loadPageFunctions };
