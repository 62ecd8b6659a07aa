'use strict';
// The contrast maths that tests run inside the page, kept in one place:
// colourMaths's source is handed to page.evaluate and made there with
// pageColourMaths(source, paintsFrom), where paintsFrom is the alpha above
// which a background counts as painted.

function colourMaths(paintsFrom) {
  const channels = (css) => (css.match(/[\d.]+/g) || []).map(Number);
  const paints = (c) => c.length === 3 || (c.length === 4 && c[3] > paintsFrom);
  const luminance = ([r, g, b]) => {
    const lin = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const ratio = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  // The colours behind an element: the first of it and its ancestors that
  // paints a background (each stop of a gradient counts).
  const backdrops = (start) => {
    for (let e = start; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const stops = style.backgroundImage.match(/rgba?\([^)]*\)/g);
      if (style.backgroundImage.includes('gradient') && stops) return stops.map(channels);
      const color = channels(style.backgroundColor);
      if (paints(color)) return [color];
    }
    return [[255, 255, 255]];
  };
  const worst = (colour, behind) => Math.min(...behind.map((b) => ratio(colour, b)));
  return { channels, paints, ratio, backdrops, worst };
}

module.exports = { colourMathsSource: colourMaths.toString() };
