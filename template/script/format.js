// Display forms shared by every view: sizes with their unit and times as dates.

import { pageLocale } from './page_language.js';
import { pageTexts } from './page_texts.js';

// Sizes compare numerically whether they come as numbers or as decimal text;
// anything that is not a size in range is shown as it came, with the unit of bytes.
// An exact count beyond 2^53 (a BigInt) is shown rounded, as any large size is.
export function bytesToSize(size) {
  const bytes = typeof size === 'bigint' ? Number(size) : size;
  const units = pageTexts.sizeUnits;
  const kilobyte = 1024;
  const megabyte = kilobyte * 1024;
  const gigabyte = megabyte * 1024;
  const terabyte = gigabyte * 1024;
  if (Number(bytes) === 1) return '1 ' + pageTexts.oneByteUnit;
  if (bytes >= 0 && bytes < kilobyte) return bytes + ' ' + units[0];
  if (bytes >= kilobyte && bytes < megabyte) return (bytes / kilobyte).toFixed(0) + ' ' + units[1];
  if (bytes >= megabyte && bytes < gigabyte) return (bytes / megabyte).toFixed(1) + ' ' + units[2];
  if (bytes >= gigabyte && bytes < terabyte) return (bytes / gigabyte).toFixed(2) + ' ' + units[3];
  if (bytes >= terabyte) return (bytes / terabyte).toFixed(2) + ' ' + units[4];
  return bytes + ' ' + units[0];
}

// One date and time form for the whole page, in the locale of the language
// shown; the formatter is made once, since big listings format thousands of dates.
let localeDateFormatter;

// Years the locale text shows as they are: it drops the era, so year 0 and
// before would read as years after Christ, and five-digit years are no date
// anyone expects of a file.
const firstLocaleYear = 1;
const lastLocaleYear = 9999;

// Whether the date of a time (timestamp: seconds, as a number or decimal
// text) lies where the locale text cannot show it: outside those years, or
// beyond the date object's range. Text that is no number ("-") is not far:
// the date object's own reading of it stands.
function isFarTime(date, timestamp) {
  if (isNaN(date.getTime())) return typeof timestamp === 'number' ? Number.isFinite(timestamp) : /^-?\d+$/.test(String(timestamp));
  const year = date.getFullYear();
  return year < firstLocaleYear || year > lastLocaleYear;
}

export function timestampToDate(timestamp) {
  const date = new Date(timestamp * 1000);
  if (isFarTime(date, timestamp)) return isNaN(date.getTime()) ? pageTexts.farTimes.beyondDates : date.toISOString();
  if (isNaN(date.getTime())) return pageTexts.farTimes.notATime;
  if (localeDateFormatter === undefined) {
    localeDateFormatter = null;
    try {
      localeDateFormatter = new Intl.DateTimeFormat(pageLocale, { year: 'numeric', month: 'numeric',
        day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
    } catch (e) {
      localeDateFormatter = null;
    }
  }
  return localeDateFormatter ? localeDateFormatter.format(date) : date.toISOString();
}

// A time's tooltip: its text, or for a time the locale text cannot show,
// the seconds as recorded.
export function timestampTooltip(timestamp) {
  return isFarTime(new Date(timestamp * 1000), timestamp) ? pageTexts.farTimes.seconds(String(timestamp)) : timestampToDate(timestamp);
}

// Throws a RangeError for a time that is not a number ("-").
export function timestampToIsoString(timestamp) {
  return new Date(timestamp * 1000).toISOString();
}
