// Every text the page shows a person, in the language the page shows
// (page_language.js): headings, counts, status lines, messages, tooltips and
// accessible names of the script, and the template's own texts that its
// elements name by key. page_texts_en.js and page_texts_zh.js hold the two
// sets, with the same keys; a text that holds numbers or names is a function
// of the same values in both. Sizes and times come to them already formatted.
//
//   pageTexts.markup           the template's texts (data-text attributes)
//   pageTexts.language         the language's own name, for the switch
//   pageTexts.sizeUnits        the units sizes are shown in, each 1024 times
//                              the one before (the tables' sort reads them back),
//                              and .oneByteUnit the unit of a size of one byte
//   pageTexts.farTimes         times the locale's date text cannot show
//   pageTexts.labels           accessible names of the page's parts
//   pageTexts.headings         column headings of the tables
//   pageTexts.loading          the loading sign and a failed start-up
//   pageTexts.listing, .search, .spaceViews, .fileKinds, .noExtension,
//     .treemap, .exportBox, .compare, .snapshotFile, .recordFaults, .scanNotes,
//     .sizes                   the texts of each view
//   pageTexts.help             the help panel: search syntax, filters and keys
//   pageTexts.localLinksRefused  the alert of a local file link in Internet Explorer

import { pageLanguage } from './page_language.js';
import { englishTexts } from './page_texts_en.js';
import { chineseTexts } from './page_texts_zh.js';

export const textSets = { en: englishTexts, zh: chineseTexts };
export const pageTexts = textSets[pageLanguage];
