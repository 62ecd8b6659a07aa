'use strict';
// Checks of a page by tools written elsewhere: html-validate for the markup
// (the page file as written, or a view's document as the browser holds it)
// and axe-core for what assistive technology meets in a view.
const { colourMathsSource } = require('./colour-contrast');
const fs = require('node:fs');
const { HtmlValidate, StaticConfigLoader } = require('html-validate');

// Conformance and the accessibility rules the validator knows; no rules of
// taste (how attributes are quoted, how void elements are closed).
const validator = new HtmlValidate(new StaticConfigLoader({
  extends: ['html-validate:standard', 'html-validate:a11y'],
  rules: {
    // The page is one file written by a program: its inline styles are its style sheet's overrides.
    'no-inline-style': 'off',
    // The search form runs the search as one types and on Enter; it has nothing to submit.
    'wcag/h32': 'off',
  },
}));

// The validator's errors in a document's markup, one text each ("line:column rule: message").
async function markupErrors(html) {
  const report = await validator.validateString(html, 'page.html');
  const errors = [];
  for (const result of report.results) {
    for (const m of result.messages) {
      if (m.severity === 2) errors.push(`${m.line}:${m.column} ${m.ruleId}: ${m.message} [${(m.selector || '').slice(0, 120)}]`);
    }
  }
  return errors;
}

// The document of a view as the browser holds it now, with its doctype.
function serialisedDocument(page) {
  return page.evaluate(() => '<!DOCTYPE html>\n' + document.documentElement.outerHTML);
}

const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const failingImpacts = new Set(['serious', 'critical']);

// axe-core over the document as it is now: { failures, others }, each finding one
// text ("rule (impact): help: the first targets"). failures are the serious and
// critical ones; others the moderate and minor ones, which a test reports.
async function axeFindings(page) {
  await page.evaluate((source) => {
    if (window.axe) return;
    const script = document.createElement('script');
    script.textContent = source;
    document.head.appendChild(script);
    script.remove();
  }, axeSource);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
      resultTypes: ['violations'],
    });
    return result.violations.map((v) => ({
      id: v.id, impact: v.impact, help: v.help,
      targets: v.nodes.slice(0, 4).map((n) => String(n.target)),
      count: v.nodes.length,
    }));
  });
  const text = (v) => `${v.id} (${v.impact}): ${v.help}: ${v.count} at ${v.targets.join(' | ')}`;
  return {
    failures: violations.filter((v) => failingImpacts.has(v.impact)).map(text),
    others: violations.filter((v) => !failingImpacts.has(v.impact)).map(text),
  };
}

module.exports = { markupErrors, serialisedDocument, axeFindings };

// For each named control: how far it stands out from what is behind it, as
// the best contrast ratio of its border or its fill against the backdrop
// (the first ancestor that paints; each stop of a gradient counts, the
// worst decides), and of its focus ring once it has the focus by key. A
// control that paints nothing of its own (text alone) counts by its text.
async function controlContrasts(page, selectors) {
  const out = {};
  for (const [name, selector] of Object.entries(selectors)) {
    out[name] = await page.evaluate(({ sel, maths }) => {
      const el = document.querySelector(sel);
      if (!el) return 'missing';
      // eslint-disable-next-line no-eval
      const { channels, paints: opaque, backdrops, worst } = (0, eval)(`(${maths})`)(0.5);
      const style = getComputedStyle(el);
      const behind = backdrops(el.parentElement);
      const candidates = [];
      const border = channels(style.borderTopColor);
      if (parseFloat(style.borderTopWidth) > 0 && style.borderTopStyle !== 'none' && opaque(border)) candidates.push(worst(border, behind));
      const fill = channels(style.backgroundColor);
      if (opaque(fill)) candidates.push(worst(fill, behind));
      if (candidates.length === 0) candidates.push(worst(channels(style.color), behind));
      el.focus();
      const focused = getComputedStyle(el);
      const ring = channels(focused.outlineColor);
      const ringShown = focused.outlineStyle !== 'none' && parseFloat(focused.outlineWidth) >= 1;
      return { control: Math.round(Math.max(...candidates) * 100) / 100,
        ring: ringShown ? Math.round(worst(ring, behind) * 100) / 100 : 0 };
    }, { sel: selector, maths: colourMathsSource });
  }
  return out;
}

module.exports.controlContrasts = controlContrasts;
