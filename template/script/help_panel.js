// The help panel: what the search box understands (its syntax with
// examples and the filters) and the keys of every view, in a box over the
// page. "?" beside the search box or F1 opens it; Esc, its Close button or a
// click beside it closes it, and the focus goes back where it was.
//
// Interface: setUpHelpPanel(), called once by the start-up code.

import { holdFocusWithin } from './dialog_focus.js';
import { $, escapeHtml, on } from './dom.js';
import { pageTexts } from './page_texts.js';

// While the panel is open: gives the focus back to where it was.
let releaseFocus = null;

// A two-column table of [typed or pressed, meaning] pairs; what is typed
// or pressed is shown as code or keys.
function pairsTable(pairs, tag) {
  return '<table class="help_table"><tbody>' + pairs.map(function (pair) {
    return '<tr><th scope="row"><' + tag + '>' + escapeHtml(pair[0]) + '</' + tag + '></th><td>' +
        escapeHtml(pair[1]) + '</td></tr>';
  }).join('') + '</tbody></table>';
}

function panelMarkup() {
  let html = '<div class="help_panel_box" role="dialog" aria-modal="true" aria-labelledby="help_panel_title" tabindex="-1">' +
      '<div class="help_panel_top"><h2 id="help_panel_title">' + escapeHtml(pageTexts.help.title) + '</h2>' +
      '<button type="button" id="help_panel_close" class="help_panel_close">' + escapeHtml(pageTexts.help.close) +
      '</button></div>' +
      '<h3>' + escapeHtml(pageTexts.help.searchHeading) + '</h3>' +
      pageTexts.help.searchTips.map(function (tip) { return '<p>' + escapeHtml(tip) + '</p>'; }).join('') +
      '<h3>' + escapeHtml(pageTexts.help.examplesHeading) + '</h3>' + pairsTable(pageTexts.help.examples, 'code') +
      '<h3>' + escapeHtml(pageTexts.help.filtersHeading) + '</h3><p>' + escapeHtml(pageTexts.help.filtersNote) + '</p>' +
      pairsTable(pageTexts.help.filters, 'code') +
      '<h3>' + escapeHtml(pageTexts.help.keysHeading) + '</h3>';
  const keyLists = pageTexts.help.keys;
  pageTexts.help.keyHeadings.forEach(function (heading, i) {
    html += '<h4>' + escapeHtml(heading) + '</h4>' + pairsTable(keyLists[i], 'kbd');
  });
  return html + '</div>';
}

function panel() {
  return $('#help_panel');
}

function helpButton() {
  return $('.app_header_search_help');
}

function isOpen() {
  return !panel().hidden;
}

function openHelp() {
  if (isOpen()) return;
  panel().hidden = false;
  helpButton().setAttribute('aria-expanded', 'true');
  releaseFocus = holdFocusWithin($('.help_panel_box', panel()));
  $('.help_panel_box', panel()).focus();
}

function closeHelp() {
  if (!isOpen()) return;
  panel().hidden = true;
  helpButton().setAttribute('aria-expanded', 'false');
  const release = releaseFocus;
  releaseFocus = null;
  if (release) release();
}

export function setUpHelpPanel() {
  const holder = document.createElement('div');
  holder.id = 'help_panel';
  holder.className = 'help_panel';
  holder.hidden = true;
  holder.innerHTML = panelMarkup();
  document.body.appendChild(holder);

  const button = helpButton();
  button.setAttribute('aria-label', pageTexts.help.button);
  button.title = pageTexts.help.button;
  on(button, 'click', openHelp);
  on($('#help_panel_close'), 'click', closeHelp);
  // A click on the shade beside the box closes it.
  on(holder, 'click', function (event) { if (event.target === holder) closeHelp(); });
  // Esc closes the help alone, not the export box or panel under it.
  on(holder, 'keydown', function (event) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    closeHelp();
  });
  on(document, 'keydown', function (event) {
    if (event.key !== 'F1' || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    openHelp();
  });
}
