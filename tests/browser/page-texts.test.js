'use strict';
// The page's texts unit against the scripts that read it, in node: a text a
// script names must be there, in the shape the script uses it, or the page
// shows "undefined" (or stops); a text no script names is one a translator
// would translate for nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const scriptDir = path.resolve(__dirname, '../../template/script');
const { pageTexts } = require('../../template/script/page_texts.js');

// The arguments of a call whose "(" is at open, as source pieces.
function callArguments(source, open) {
  const pieces = [];
  let depth = 0;
  let start = open + 1;
  for (let i = open; i < source.length; i++) {
    const c = source.charAt(i);
    if (c === "'" || c === '"' || c === '`') {
      for (i++; i < source.length && source.charAt(i) !== c; i++) if (source.charAt(i) === '\\') i++;
    } else if (c === '(' || c === '[' || c === '{') {
      depth++;
    } else if (c === ')' || c === ']' || c === '}') {
      depth--;
      if (depth === 0) {
        const last = source.substring(start, i).trim();
        if (last !== '' || pieces.length > 0) pieces.push(last);
        return pieces;
      }
    } else if (c === ',' && depth === 1) {
      pieces.push(source.substring(start, i).trim());
      start = i + 1;
    }
  }
  throw new Error('unclosed call');
}

const isGroup = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Every place a script names a text: its path below pageTexts and how it is
// used there ('call' with its argument count, 'index' for a group looked up
// by a key known only then, else 'value'). The path ends at the first name
// that is no group's: what follows it is the text's own (a string's replace).
// Comment lines do not count.
function textUses() {
  const uses = [];
  for (const file of fs.readdirSync(scriptDir).filter((f) => f.endsWith('.js') && f !== 'page_texts.js')) {
    const source = fs.readFileSync(path.join(scriptDir, file), 'utf8');
    const pattern = /\bpageTexts((?:\.[A-Za-z_$][\w$]*)+)/g;
    for (let match; (match = pattern.exec(source)) !== null;) {
      const lineStart = source.lastIndexOf('\n', match.index) + 1;
      if (/^\s*\/\//.test(source.substring(lineStart, match.index))) continue;
      const names = match[1].substring(1).split('.');
      let length = 0;
      for (let group = pageTexts; length < names.length && isGroup(group); length++) group = group[names[length]];
      const use = { file: file, path: names.slice(0, length), how: 'value' };
      const next = length === names.length ? source.charAt(pattern.lastIndex) : '';
      if (next === '(') {
        use.how = 'call';
        use.argumentCount = callArguments(source, pattern.lastIndex).length;
      } else if (next === '[') {
        use.how = 'index';
      }
      uses.push(use);
    }
  }
  return uses;
}

function textAt(names) {
  let value = pageTexts;
  for (const name of names) value = isGroup(value) && Object.hasOwn(value, name) ? value[name] : undefined;
  return value;
}

test('every text a script names is in the texts unit, in the shape the script uses it', () => {
  const uses = textUses();
  assert.ok(uses.length > 50, `only ${uses.length} uses of pageTexts found`);
  for (const use of uses) {
    const where = `${use.file}: pageTexts.${use.path.join('.')}`;
    const text = textAt(use.path);
    if (use.how === 'call') {
      assert.equal(typeof text, 'function', `${where} is called but is ${typeof text}`);
      assert.equal(use.argumentCount, text.length, `${where} takes ${text.length} values, given ${use.argumentCount}`);
    } else if (use.how === 'index') {
      assert.ok(isGroup(text), `${where} is looked up by key but is ${typeof text}`);
      for (const [key, entry] of Object.entries(text)) assert.equal(typeof entry, 'string', `${where}.${key}`);
    } else {
      // A function named without a call is handed on, to be called later;
      // a list holds texts or lists of them (the help's pairs of key and meaning).
      const isTextList = (list) => Array.isArray(list) && list.every((t) => typeof t === 'string' || isTextList(t));
      const shown = typeof text === 'string' || typeof text === 'function' || isTextList(text);
      assert.ok(shown, `${where} is ${text === undefined ? 'missing' : 'a group, not a text'}`);
    }
  }
});

test('every text of the unit is named by some script', () => {
  const used = textUses().map((use) => use.path.join('.'));
  const unused = [];
  (function walk(group, prefix) {
    for (const [name, value] of Object.entries(group)) {
      const at = prefix + name;
      if (used.includes(at)) continue;
      if (isGroup(value)) walk(value, at + '.');
      else unused.push(at);
    }
  })(pageTexts, '');
  assert.deepEqual(unused, []);
});
