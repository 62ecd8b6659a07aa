// Values the browser keeps for the page between visits, where it allows it
// (some refuse local storage to pages opened from disk: then a value lasts
// until the page is closed).

export function readStored(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

export function writeStored(key, value) {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch (e) {
    // Not kept: the choice still holds for this visit.
  }
}
