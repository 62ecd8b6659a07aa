// The height animation of the folder tree's branches as they open and close.
//
//   createRowSlides(list) -> { slideRows(before, rows, opening, ms), settleSlides() }
//     slideRows puts rows (opening: rows not yet in the list) in a wrapper
//     after the row before and slides it open or closed; settleSlides ends
//     every slide at once, leaving the rows where they belong.

import { slideDown, slideUp, stopEffect } from './effects.js';

export function createRowSlides(list) {
  // Rows that slide in or out are held in one wrapper for the animation's
  // time; it is dissolved before any other change of the rows. The
  // connectors, already where the rows will be, hide meanwhile.
  const slides = new Set();

  function slideRows(before, rows, opening, ms) {
    const wrapper = document.createElement('li');
    wrapper.setAttribute('role', 'none');
    wrapper.className = 'dynatree-slide';
    const group = document.createElement('ul');
    group.setAttribute('role', 'group');
    wrapper.appendChild(group);
    before.after(wrapper);
    if (opening) group.style.display = 'none';
    for (const row of rows) group.appendChild(row);
    const entry = { wrapper: wrapper, group: group, opening: opening };
    slides.add(entry);
    list.classList.add('dynatree-sliding');
    const finish = function () { dissolveSlide(entry); };
    if (opening) slideDown(group, ms, finish);
    else slideUp(group, ms, finish);
  }

  function dissolveSlide(entry) {
    if (!slides.delete(entry)) return;
    if (slides.size === 0) list.classList.remove('dynatree-sliding');
    stopEffect(entry.group);
    if (entry.opening) {
      const rows = document.createDocumentFragment();
      while (entry.group.firstChild) rows.appendChild(entry.group.firstChild);
      entry.wrapper.replaceWith(rows);
    } else {
      entry.wrapper.remove();
    }
  }

  function settleSlides() {
    for (const entry of Array.from(slides)) dissolveSlide(entry);
  }

  return { slideRows, settleSlides };
}
