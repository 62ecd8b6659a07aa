// What runs in the page's head, before the body and the records: the colour
// scheme and the page's language (so that the body is drawn in them from
// the start: a dark page never flashes light, and the browser picks the
// language's fonts) and the loading sign.

import './theme.js';
import { setUpLoadingSign } from './loading_sign.js';
import { pageLanguageTag } from './page_language.js';

document.documentElement.lang = pageLanguageTag;
setUpLoadingSign();
