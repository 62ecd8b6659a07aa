'use strict';
// The page's two text sets against each other and against the scripts and
// markup that read them, in node: a text a script names must be there in
// both languages, in the shape the script uses it, or the page shows
// "undefined" (or stops) in one of them; a text nothing names is one a
// translator would translate for nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const templateDir = path.resolve(__dirname, '../../template');
const scriptDir = path.join(templateDir, 'script');
const { textSets } = require('../../template/script/page_texts.js');
const { chooseLanguage } = require('../../template/script/page_language.js');
const languages = Object.keys(textSets);
const pageTexts = textSets.en;
const textFiles = new Set(['page_texts.js', ...languages.map((language) => `page_texts_${language}.js`)]);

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
  for (const file of fs.readdirSync(scriptDir).filter((f) => f.endsWith('.js') && !textFiles.has(f))) {
    const source = fs.readFileSync(path.join(scriptDir, file), 'utf8');
    // pageTexts.x.y, or textSets[language].x.y for a text of a language not shown.
    const pattern = /\b(?:pageTexts|textSets\[\w+\])((?:\.[A-Za-z_$][\w$]*)+)/g;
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

// Every key the template's markup names (data-text, data-text-title, ...).
function markupKeys() {
  const keys = [];
  for (const file of ['page.html', ...fs.readdirSync(path.join(templateDir, 'markup')).map((f) => 'markup/' + f)]) {
    const markup = fs.readFileSync(path.join(templateDir, file), 'utf8');
    for (const match of markup.matchAll(/\sdata-text(?:-[a-z-]+)?="([^"]*)"/g)) keys.push({ file: file, key: match[1] });
  }
  return keys;
}

function textAt(names, set = pageTexts) {
  let value = set;
  for (const name of names) value = isGroup(value) && Object.hasOwn(value, name) ? value[name] : undefined;
  return value;
}

test('every text a script names is in the texts unit, in the shape the script uses it', () => {
  const uses = textUses();
  assert.ok(uses.length > 50, `only ${uses.length} uses of pageTexts found`);
  for (const [language, use] of languages.flatMap((language) => uses.map((use) => [language, use]))) {
    const where = `${use.file}: pageTexts.${use.path.join('.')} (${language})`;
    const text = textAt(use.path, textSets[language]);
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

test('every key the markup names is a text in both languages', () => {
  const keys = markupKeys();
  assert.ok(keys.length > 20, `only ${keys.length} marked texts found`);
  for (const { file, key } of keys) {
    for (const language of languages) {
      assert.equal(typeof textAt(key.split('.'), textSets[language]), 'string', `${file}: ${key} (${language})`);
    }
  }
});

test('every text of the unit is named by some script or the markup', () => {
  const used = textUses().map((use) => use.path.join('.')).concat(markupKeys().map((entry) => entry.key));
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

// A text's values as the test hands them in: strings no text holds, so
// that each one can be found again in what a text makes of it.
const valueMarks = (count) => Array.from({ length: count }, (_, i) => `\u27e6${i}\u27e7`);

// What a text function does with marked values: the marks that reach its
// result, or the error it throws (a text that takes a list, say).
function marksKept(fn) {
  try {
    const marks = valueMarks(fn.length);
    const result = fn(...marks);
    return { type: typeof result, kept: marks.filter((mark) => String(result).includes(mark)) };
  } catch (e) {
    return { threw: e.constructor.name };
  }
}

test('both languages hold the same keys, lists and placeholders', () => {
  const [first, ...others] = languages;
  const faults = [];
  function compare(a, b, at, other) {
    const kind = (v) => (Array.isArray(v) ? 'list' : isGroup(v) ? 'group' : typeof v);
    if (kind(a) !== kind(b)) {
      faults.push(`${at}: ${kind(a)} in ${first}, ${kind(b)} in ${other}`);
    } else if (kind(a) === 'group') {
      const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
      for (const key of keys) {
        if (!Object.hasOwn(a, key) || !Object.hasOwn(b, key)) faults.push(`${at}.${key}: only in ${Object.hasOwn(a, key) ? first : other}`);
        else compare(a[key], b[key], `${at}.${key}`, other);
      }
    } else if (kind(a) === 'list') {
      if (a.length !== b.length) faults.push(`${at}: ${a.length} entries in ${first}, ${b.length} in ${other}`);
      else a.forEach((entry, i) => compare(entry, b[i], `${at}[${i}]`, other));
    } else if (kind(a) === 'function') {
      if (a.length !== b.length) faults.push(`${at}: takes ${a.length} values in ${first}, ${b.length} in ${other}`);
      else assert.deepEqual(marksKept(b), marksKept(a), `${at}: the values shown differ between ${first} and ${other}`);
    } else if (kind(a) === 'string' && (a === '') !== (b === '')) {
      faults.push(`${at}: empty in only one language`);
    }
  }
  for (const other of others) compare(textSets[first], textSets[other], 'pageTexts', other);
  assert.deepEqual(faults, []);
});

// Each set speaks its language only: no Chinese character in the English
// set, no English left in the Chinese one (search syntax, key names and
// units aside).
test('each language set holds texts of its own language', () => {
  const han = /\p{Script=Han}/u;
  function texts(value, at, out) {
    if (typeof value === 'string') {
      out.push([at, value]);
    } else if (typeof value === 'function') {
      const numbers = valueMarks(value.length).map((_, i) => i + 2);
      let result;
      try {
        result = value(...numbers);
      } catch (e) {
        result = value(...numbers.map((n) => [String(n)]));  // a text of lists
      }
      texts(result, at + '()', out);
    } else if (value !== null && typeof value === 'object') {
      for (const [key, entry] of Object.entries(value)) texts(entry, `${at}.${key}`, out);
    }
    return out;
  }
  const english = texts(textSets.en, 'en', []);
  assert.ok(english.length > 200, `only ${english.length} English texts`);
  assert.deepEqual(english.filter(([, text]) => han.test(text)), []);
  // The help's pairs start with what is typed or pressed: search syntax and key names.
  const chinese = texts(textSets.zh, 'zh', []).filter(([at]) => !/^zh\.help\.(?:examples|filters|keys)\..*\.0$/.test(at));
  const englishRun = /\b[A-Za-z]{2,}(?:[ ,]+[A-Za-z]{2,}){2,}\b/;
  const namesKept = /Internet Explorer|Lumenfold|Ctrl\+F|\b[KMGT]B\b|\b(?:size|type|file|folder|ext|modified)\b/g;
  assert.deepEqual(chinese.filter(([, text]) => {
    const rest = text.replace(namesKept, '');
    return englishRun.test(rest) || (!han.test(rest) && /[A-Za-z]{2,}/.test(rest));
  }), []);
});

test('the browser\'s first language chooses, unless the page or the reader fixed one', () => {
  const cases = [
    // [meta content, stored choice, navigator.languages, shown]
    ['', null, ['zh-CN', 'en'], 'zh'],
    ['', null, ['zh-TW'], 'zh'],
    ['', null, ['ZH'], 'zh'],
    ['', null, ['en-GB', 'zh-CN'], 'en'],
    ['', null, ['de-DE'], 'en'],
    ['', null, [], 'en'],
    ['', null, ['zhx'], 'en'],
    ['', 'en', ['zh-CN'], 'en'],
    ['', 'zh', ['en-US'], 'zh'],
    ['', 'fr', ['zh-CN'], 'zh'],
    ['en', 'zh', ['zh-CN'], 'en'],
    ['zh', 'en', ['en-US'], 'zh'],
    // An older writer leaves the placeholder itself: the reader chooses.
    ['[PAGE LANG]', null, ['zh-CN'], 'zh'],
    ['[PAGE LANG]', 'en', ['zh-CN'], 'en'],
  ];
  for (const [fixed, stored, browser, shown] of cases) {
    assert.equal(chooseLanguage(fixed, stored, browser), shown, JSON.stringify([fixed, stored, browser]));
  }
});
