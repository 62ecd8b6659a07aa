// Byte counts kept exact: a Number while it holds the count exactly (up to
// 2^53, 8 PiB), a BigInt beyond, so that sums over files of many petabytes
// (a sparse file may claim 8 EiB) neither round nor overflow. Only views that
// show a count exactly need these; rounded display takes Number(count).

const largestExactNumber = BigInt(Number.MAX_SAFE_INTEGER);

function normalized(big) {
  return big <= largestExactNumber && big >= -largestExactNumber ? Number(big) : big;
}

// A size field's decimal digits ('' counts 0) as a count.
export function sizeFromText(text) {
  if (text.length < 16) return Number(text);
  return normalized(BigInt(text));
}

// A size as the views hold it (a number, decimal text or a BigInt) as a
// count; anything else counts 0, as an unread size does.
export function sizeFromValue(value) {
  if (typeof value === 'bigint') return normalized(value);
  if (typeof value === 'number') return Number.isFinite(value) ? Math.trunc(value) : 0;
  const text = String(value);
  return /^\d+$/.test(text) ? sizeFromText(text) : 0;
}

export function addSizes(a, b) {
  if (typeof a === 'number' && typeof b === 'number') {
    const sum = a + b;
    if (Number.isSafeInteger(sum)) return sum;
  }
  return normalized(BigInt(a) + BigInt(b));
}

export function subtractSizes(a, b) {
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  return normalized(BigInt(a) - BigInt(b));
}

// The count without its sign.
export function sizeMagnitude(count) {
  return count < 0 ? -count : count;
}
