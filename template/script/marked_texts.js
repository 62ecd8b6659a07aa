// The template's own texts in the language shown: an element names its text
// by key (data-text="markup.save" replaces its text, data-text-title and
// data-text-aria-label its attributes; keys are paths below pageTexts). An
// element whose key names no text keeps the text it has.

import { $all } from './dom.js';
import { pageTexts } from './page_texts.js';

const textAttributes = ['title', 'aria-label', 'placeholder'];

function textOfKey(key) {
  let text = pageTexts;
  for (const name of key.split('.')) text = text !== null && typeof text === 'object' ? text[name] : undefined;
  return typeof text === 'string' ? text : null;
}

export function putMarkedTexts(root) {
  for (const element of $all('[data-text]', root)) {
    const text = textOfKey(element.getAttribute('data-text'));
    if (text !== null) element.textContent = text;
  }
  for (const attribute of textAttributes) {
    for (const element of $all('[data-text-' + attribute + ']', root)) {
      const text = textOfKey(element.getAttribute('data-text-' + attribute));
      if (text !== null) element.setAttribute(attribute, text);
    }
  }
}
