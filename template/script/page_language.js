// Which of its two languages the page shows. A page made for a known
// audience carries its language in the lumenfold-language meta and keeps it;
// otherwise the reader's own choice (the header's switch, kept by the
// browser for every page) wins, and else the browser's first language:
// Chinese for any zh tag, English for everything else. Decided once, before
// any text is read, so every view of one visit speaks one language.

import { readStored, writeStored } from './browser_storage.js';

export const languageStorageKey = 'lumenfold.language';
const languageTags = { en: 'en', zh: 'zh-CN' };

function isPageLanguage(value) {
  return value === 'en' || value === 'zh';
}

// fixed: the meta's content (anything but en or zh, such as an empty text or
// an older writer's unreplaced placeholder, leaves the choice to the reader);
// stored: the switch's kept choice or null; browserLanguages: the browser's
// list of language tags, most wanted first.
export function chooseLanguage(fixed, stored, browserLanguages) {
  if (isPageLanguage(fixed)) return fixed;
  if (isPageLanguage(stored)) return stored;
  const first = browserLanguages && browserLanguages.length > 0 ? String(browserLanguages[0]) : '';
  return /^zh(?:-|_|$)/i.test(first) ? 'zh' : 'en';
}

function fixedLanguage() {
  if (typeof document === 'undefined') return '';
  const meta = document.querySelector('meta[name="lumenfold-language"]');
  return meta ? meta.getAttribute('content') : '';
}

function browserLanguages() {
  if (typeof navigator === 'undefined') return [];
  if (navigator.languages && navigator.languages.length > 0) return navigator.languages;
  return navigator.language ? [navigator.language] : [];
}

export const languageIsFixed = isPageLanguage(fixedLanguage());
export const pageLanguage = typeof window === 'undefined' ? 'en'
  : chooseLanguage(fixedLanguage(), readStored(languageStorageKey), browserLanguages());

// The tag for the lang attribute.
export const pageLanguageTag = languageTags[pageLanguage];

// The locale of dates and times: the reader's own where the browser names
// one of the language shown (en-GB writes 14/05/2020), else the language's.
export function localeOf(language, browserTags) {
  for (const tag of browserTags || []) {
    const text = String(tag);
    if (text.toLowerCase().split(/[-_]/)[0] === language) {
      try {
        return Intl.DateTimeFormat.supportedLocalesOf([text]).length > 0 ? text : languageTags[language];
      } catch (e) {
        return languageTags[language];
      }
    }
  }
  return languageTags[language];
}
export const pageLocale = localeOf(pageLanguage, browserLanguages());

// The switch: keeps the reader's choice and shows the page again in it.
// Choosing the language the browser would choose anyway forgets the choice,
// so the page follows the browser again from then on.
export function switchLanguage(language) {
  if (!isPageLanguage(language) || language === pageLanguage) return;
  const byBrowser = chooseLanguage('', null, browserLanguages());
  writeStored(languageStorageKey, language === byBrowser ? null : language);
  location.reload();
}
