'use strict';
// Loads functions of the page's script files into node, so their pure parts
// can be tested without a browser. The files run together in the given order,
// after the page's texts, which every script reads, as they share one scope
// in the page; names lists what to hand back.
const fs = require('node:fs');
const path = require('node:path');

const scriptDir = path.resolve(__dirname, '../../../template/script');
const textsFile = 'page_texts.js';

function loadPageFunctions(files, names) {
  const source = [textsFile].concat(files.filter((f) => f !== textsFile))
      .map((f) => fs.readFileSync(path.join(scriptDir, f), 'utf8')).join('\n')
      // The files are modules; run together in one scope they need no imports.
      .replace(/^import .*;\n/mg, '').replace(/^export /mg, '');
  // eslint-disable-next-line no-new-func
  return new Function(`"use strict";\n${source}\nreturn { ${names.join(', ')} };`)();
}

module.exports = { loadPageFunctions };
