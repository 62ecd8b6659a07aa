// The colour scheme: the browser's choice, unless the header's switch has
// overridden it for this page. The override is kept in local storage where
// the browser allows it (some refuse it to pages opened from disk; then it
// lasts until the page is closed). Runs before the body is drawn, so a dark
// page never flashes light.
const themeStorageKey = 'lumenfold.theme:' + location.pathname;
const darkSchemeQuery = window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
let themeOverride = storedTheme();

function storedTheme() {
  try {
    const value = window.localStorage.getItem(themeStorageKey);
    return value === 'dark' || value === 'light' ? value : null;
  } catch (e) {
    return null;
  }
}

function storeTheme(value) {
  try {
    if (value) window.localStorage.setItem(themeStorageKey, value);
    else window.localStorage.removeItem(themeStorageKey);
  } catch (e) {
    // Not kept: the switch still works for this visit.
  }
}

function browserTheme() {
  return darkSchemeQuery && darkSchemeQuery.matches ? 'dark' : 'light';
}

function currentTheme() {
  return themeOverride || browserTheme();
}

function applyTheme() {
  const dark = currentTheme() === 'dark';
  document.documentElement.classList.toggle('theme-dark', dark);
  const button = document.getElementById('theme_toggle');
  if (button) button.setAttribute('aria-pressed', String(dark));
}

// An override that agrees with the browser is dropped, so the page follows
// the browser again from then on.
function toggleTheme() {
  const wanted = currentTheme() === 'dark' ? 'light' : 'dark';
  themeOverride = wanted === browserTheme() ? null : wanted;
  storeTheme(themeOverride);
  applyTheme();
}

applyTheme();
if (darkSchemeQuery && darkSchemeQuery.addEventListener) darkSchemeQuery.addEventListener('change', applyTheme);
else if (darkSchemeQuery && darkSchemeQuery.addListener) darkSchemeQuery.addListener(applyTheme);
document.addEventListener('DOMContentLoaded', function () {
  applyTheme();
  document.getElementById('theme_toggle').addEventListener('click', toggleTheme);
});
