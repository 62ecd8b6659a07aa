// Keyboard focus for the page's boxes over the page: the export box
// and the help panel. While one is open Tab and Shift+Tab go round its own
// controls, and closing it gives the focus back to where it was.
//   holdFocusWithin(box) -> release()   from now on Tab stays inside box;
//                                       release() ends that and refocuses
//                                       what had the focus before (if still shown)

import { $all, on } from './dom.js';

function dialogFocusables(box) {
  return $all('a[href], button, input, textarea, select, [tabindex]', box).filter(function (el) {
    return el.tabIndex >= 0 && !el.disabled && !el.hidden && el.getClientRects().length > 0;
  });
}

export function holdFocusWithin(box) {
  const before = document.activeElement;
  const stop = on(box, 'keydown', function (event) {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
    const stops = dialogFocusables(box);
    if (stops.length === 0) return;
    const first = stops[0];
    const last = stops[stops.length - 1];
    const at = document.activeElement;
    if (event.shiftKey && (at === first || !box.contains(at) || at === box)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && at === last) {
      event.preventDefault();
      first.focus();
    }
  });
  return function release() {
    stop();
    if (before && before !== document.body && document.contains(before) && before.getClientRects().length > 0) {
      before.focus();
    }
  };
}
