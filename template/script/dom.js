"use strict";
// Small DOM helpers shared by every script of the page (all global):
//   $(selector, root)          first element matching a CSS selector, or null
//   $all(selector, root)       all matching elements, as an array
//   on(target, type, fn, opt)  adds a listener; returns a function that removes it
//   delegate(root, type, selector, fn)
//                              one listener on root for events coming from inside
//                              elements matching selector: fn.call(match, event, match)
//   outerHeightWithMargins(el) the element's border-box height plus its margins
//   contentHeight(el)          the height of the element's content box
//   setContentHeight(el, px)   sets it (style height, in px, for content-box elements)
//   escapeHtml(text)           text for markup or a quoted attribute
// Fades and height animations are in the effects script.

function $(selector, root) {
  return (root || document).querySelector(selector);
}

function $all(selector, root) {
  return Array.prototype.slice.call((root || document).querySelectorAll(selector));
}

function on(target, type, fn, options) {
  target.addEventListener(type, fn, options);
  return function () { target.removeEventListener(type, fn, options); };
}

function delegate(root, type, selector, fn) {
  return on(root, type, function (event) {
    const start = event.target instanceof Element ? event.target : event.target.parentElement;
    const match = start && start.closest(selector);
    if (match && root.contains(match)) fn.call(match, event, match);
  });
}

function outerHeightWithMargins(el) {
  const style = getComputedStyle(el);
  return el.getBoundingClientRect().height + (parseFloat(style.marginTop) || 0) +
      (parseFloat(style.marginBottom) || 0);
}

function contentHeight(el) {
  const style = getComputedStyle(el);
  return el.getBoundingClientRect().height -
      (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0) -
      (parseFloat(style.borderTopWidth) || 0) - (parseFloat(style.borderBottomWidth) || 0);
}

function setContentHeight(el, px) {
  el.style.height = Math.max(0, px) + 'px';
}

const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

function escapeHtml(text) {
  const s = String(text);
  return /[&<>"']/.test(s) ? s.replace(/[&<>"']/g, function (c) { return htmlEscapes[c]; }) : s;
}
