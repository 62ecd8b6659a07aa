// What runs in the page's head, before the body and the records: the colour
// scheme (so a dark page never flashes light) and the loading sign.

import './theme.js';
import { setUpLoadingSign } from './loading_sign.js';

setUpLoadingSign();
