// Puts the shown language's texts into the template. An element names its
// text by key: data-text="markup.save" replaces its text, data-text-title
// and data-text-aria-label its attributes (keys are paths below pageTexts).
// A template without such keys, such as one made from an older template,
// keeps the texts it has. The header's totals line and the language switch
// are filled here too, as are the lang attributes of the switch.

import { $, on } from './dom.js';
import { numberOfFiles } from './config.js';
import { timestampToDate } from './format.js';
import { languageIsFixed, pageLanguage, switchLanguage } from './page_language.js';
import { putMarkedTexts } from './marked_texts.js';
import { pageTexts, textSets } from './page_texts.js';

// The html element's lang is set in the page's head (loading.js), so the
// browser picks the language's fonts before the body is drawn; the header
// and the loading sign get their texts there too, before they are drawn.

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
  putMarkedTexts(document);
  putHeaderLine();
  setUpLanguageSwitch();
}
