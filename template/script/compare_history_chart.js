// The pictures of a folder's size over time, as SVG markup from plain
// values: a sparkline for a listing row and a larger chart with its points
// named. Colours come from the style sheet (light and dark).
//
//   sparklineMarkup(history, text)      history: [{ time, size }], oldest first
//   historyChartMarkup(history, width, height, text)
//   text: { size(bytes), time(seconds), point(time, size) } -> texts shown

import { escapeHtml } from './dom.js';

// Where each point stands in a box: time along, size up (the smallest size
// at the bottom; one size alone in the middle).
function placed(history, left, top, width, height) {
  const times = history.map(function (p) { return p.time; });
  const sizes = history.map(function (p) { return p.size; });
  const firstTime = Math.min.apply(null, times);
  const timeSpan = Math.max.apply(null, times) - firstTime;
  const least = Math.min.apply(null, sizes);
  const sizeSpan = Math.max.apply(null, sizes) - least;
  return history.map(function (p, i) {
    const along = timeSpan > 0 ? (p.time - firstTime) / timeSpan : history.length > 1 ? i / (history.length - 1) : 0.5;
    const up = sizeSpan > 0 ? (p.size - least) / sizeSpan : 0.5;
    return { x: left + along * width, y: top + (1 - up) * height, point: p };
  });
}

function pointList(spots) {
  return spots.map(function (s) { return s.x.toFixed(1) + ',' + s.y.toFixed(1); }).join(' ');
}

function sizeList(history) {
  return history.map(function (p) { return String(p.size); }).join(' ');
}

export function sparklineMarkup(history, text) {
  if (history.length === 0) return '';
  const spots = placed(history, 2, 2, 60, 12);
  const named = history.map(function (p) { return text.point(text.time(p.time), text.size(p.size)); }).join('\n');
  return '<svg class="compare_sparkline" width="64" height="16" viewBox="0 0 64 16" role="img" aria-label="' +
      escapeHtml(named) + '" data-sizes="' + sizeList(history) + '"><title>' + escapeHtml(named) + '</title>' +
      '<polyline points="' + pointList(spots) + '"/></svg>';
}

export function historyChartMarkup(history, width, height, text) {
  if (history.length === 0) return '';
  const named = history.map(function (p) { return text.point(text.time(p.time), text.size(p.size)); }).join('\n');
  const left = 70;
  const bottom = height - 16;
  const spots = placed(history, left, 8, width - left - 10, bottom - 14);
  const sizes = history.map(function (p) { return p.size; });
  let markup = '<svg class="compare_history_chart" width="' + width + '" height="' + height + '" viewBox="0 0 ' + width +
      ' ' + height + '" role="img" aria-label="' + escapeHtml(named) + '" data-sizes="' + sizeList(history) + '" font-size="10">' +
      '<text class="axis" x="' + (left - 4) + '" y="12" text-anchor="end">' + escapeHtml(text.size(Math.max.apply(null, sizes))) + '</text>' +
      '<text class="axis" x="' + (left - 4) + '" y="' + (bottom - 4) + '" text-anchor="end">' +
      escapeHtml(text.size(Math.min.apply(null, sizes))) + '</text>' +
      '<text class="axis" x="' + left + '" y="' + (height - 3) + '">' + escapeHtml(text.time(history[0].time)) + '</text>' +
      '<text class="axis" x="' + (width - 10) + '" y="' + (height - 3) + '" text-anchor="end">' +
      escapeHtml(text.time(history[history.length - 1].time)) + '</text>' +
      '<line class="axis_line" x1="' + left + '" y1="' + bottom + '" x2="' + (width - 10) + '" y2="' + bottom + '"/>' +
      '<polyline points="' + pointList(spots) + '"/>';
  for (const spot of spots) {
    markup += '<circle cx="' + spot.x.toFixed(1) + '" cy="' + spot.y.toFixed(1) + '" r="3" data-size="' + spot.point.size +
        '" data-time="' + spot.point.time + '"><title>' + escapeHtml(text.point(text.time(spot.point.time), text.size(spot.point.size))) +
        '</title></circle>';
  }
  return markup + '</svg>';
}
