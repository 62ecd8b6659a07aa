// Puts the shown language's texts into the template. An element names its
// text by key: data-text="markup.save" replaces its text, data-text-title
// and data-text-aria-label its attributes (keys are paths below pageTexts).
// A template without such keys, such as one made from an older template,
// keeps the texts it has. The header's totals line and the language switch
// are filled here too, as are the lang attributes.

import { $, $all, on } from './dom.js';
import { numberOfFiles } from './config.js';
import { timestampToDate } from './format.js';
import { languageIsFixed, pageLanguage, pageLanguageTag, switchLanguage } from './page_language.js';
import { pageTexts, textSets } from './page_texts.js';

const textAttributes = ['title', 'aria-label', 'placeholder'];

// Set while the head is read, so the browser picks the language's fonts
// before the body is drawn.
document.documentElement.lang = pageLanguageTag;

function textOfKey(key) {
  let text = pageTexts;
  for (const name of key.split('.')) text = text !== null && typeof text === 'object' ? text[name] : undefined;
  return typeof text === 'string' ? text : null;
}

function putMarkedTexts() {
  for (const element of $all('[data-text]')) {
    const text = textOfKey(element.getAttribute('data-text'));
    if (text !== null) element.textContent = text;
  }
  for (const attribute of textAttributes) {
    for (const element of $all('[data-text-' + attribute + ']')) {
      const text = textOfKey(element.getAttribute('data-text-' + attribute));
      if (text !== null) element.setAttribute(attribute, text);
    }
  }
}

// The totals and the time of writing, from the values the page writer put
// into the line's data attributes; each part stays as written when its
// values are missing (an older writer).
function putHeaderLine() {
  const totals = $('[data-header-totals]');
  const folders = totals ? Number(totals.getAttribute('data-folders')) : NaN;
  if (totals && Number.isSafeInteger(numberOfFiles) && Number.isSafeInteger(folders)) {
    totals.textContent = pageTexts.markup.totals(numberOfFiles, folders);
  }
  const generated = $('[data-header-generated]');
  const meta = $('meta[name="lumenfold-generated"]');
  const stamp = meta ? meta.getAttribute('content') : '';
  if (generated && /^\d{1,12}$/.test(stamp)) {
    generated.textContent = pageTexts.markup.generated(timestampToDate(Number(stamp)));
  }
}

function setUpLanguageSwitch() {
  const button = $('#language_switch');
  if (!button) return;
  if (languageIsFixed) {
    button.hidden = true;
    return;
  }
  const other = pageLanguage === 'zh' ? 'en' : 'zh';
  button.hidden = false;
  button.lang = other === 'zh' ? 'zh-CN' : 'en';
  button.textContent = textSets[other].language.name;
  button.title = textSets[other].language.showIn;
  on(button, 'click', function () { switchLanguage(other); });
}

export function putPageTexts() {
  putMarkedTexts();
  putHeaderLine();
  setUpLanguageSwitch();
}
