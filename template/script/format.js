// Display forms shared by every view: sizes with their unit and times as dates.

import { pageTexts } from './page_texts.js';

// Sizes compare numerically whether they come as numbers or as decimal text;
// anything that is not a size in range is shown as it came, with the unit of bytes.
export function bytesToSize(bytes) {
  const units = pageTexts.sizeUnits;
  const kilobyte = 1024;
  const megabyte = kilobyte * 1024;
  const gigabyte = megabyte * 1024;
  const terabyte = gigabyte * 1024;
  if (bytes >= 0 && bytes < kilobyte) return bytes + ' ' + units[0];
  if (bytes >= kilobyte && bytes < megabyte) return (bytes / kilobyte).toFixed(0) + ' ' + units[1];
  if (bytes >= megabyte && bytes < gigabyte) return (bytes / megabyte).toFixed(1) + ' ' + units[2];
  if (bytes >= gigabyte && bytes < terabyte) return (bytes / gigabyte).toFixed(2) + ' ' + units[3];
  if (bytes >= terabyte) return (bytes / terabyte).toFixed(2) + ' ' + units[4];
  return bytes + ' ' + units[0];
}

// The date object's locale text without arguments; one formatter with the
// same fields is made once, since big listings format thousands of dates.
let localeDateFormatter;

export function timestampToDate(timestamp) {
  const date = new Date(timestamp * 1000);
  if (isNaN(date.getTime())) return date.toLocaleString();
  if (localeDateFormatter === undefined) {
    localeDateFormatter = null;
    try {
      const candidate = new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'numeric',
        day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
      if (candidate.format(date) === date.toLocaleString()) localeDateFormatter = candidate;
    } catch (e) {
      localeDateFormatter = null;
    }
  }
  return localeDateFormatter ? localeDateFormatter.format(date) : date.toLocaleString();
}

// Throws a RangeError for a time that is not a number ("-").
export function timestampToIsoString(timestamp) {
  return new Date(timestamp * 1000).toISOString();
}
