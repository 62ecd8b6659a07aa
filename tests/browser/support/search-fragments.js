'use strict';
// Loads one of the page's script fragments (they only define functions and
// state inside the page's start-up handler) into node, and hands back the
// named functions, so their pure parts can be tested without a browser.
const fs = require('node:fs');
const path = require('node:path');

const scriptDir = path.resolve(__dirname, '../../../template/script');

function loadFragment(fileName, names) {
  const source = fs.readFileSync(path.join(scriptDir, fileName), 'utf8');
  const body = `"use strict";\n${source}\nreturn { ${names.join(', ')} };`;
  return new Function(body)();
}

module.exports = { loadFragment };
