// Fades and height animations built on the Web Animations API.
// Each element runs at most one of them at a time: starting another cancels
// the running one, which then calls no completion.
//   fadeIn(el, ms, done)     shows el and fades its opacity up
//   fadeOut(el, ms, done)    fades el out, then hides it (display none)
//   slideDown(el, ms, done)  shows el and grows its height from 0 (or from where it is)
//   slideUp(el, ms, done)    shrinks el's height to 0, then hides it
//   stopEffect(el)           cancels a running fade or slide

const runningEffects = new WeakMap();

export function stopEffect(el) {
  const running = runningEffects.get(el);
  if (running) {
    runningEffects.delete(el);
    running.cancel();
  }
}

function runEffect(el, keyframes, ms, finish) {
  stopEffect(el);
  if (!ms || typeof el.animate !== 'function') {
    finish();
    return;
  }
  const animation = el.animate(keyframes, { duration: ms, easing: 'ease-in-out' });
  runningEffects.set(el, animation);
  animation.onfinish = function () {
    if (runningEffects.get(el) !== animation) return;
    runningEffects.delete(el);
    finish();
  };
}

function showElement(el) {
  el.style.display = '';
  if (getComputedStyle(el).display === 'none') el.style.display = 'block';
}

export function fadeIn(el, ms, done) {
  const from = el.style.display === 'none' || getComputedStyle(el).display === 'none' ? 0
      : parseFloat(getComputedStyle(el).opacity);
  showElement(el);
  runEffect(el, [{ opacity: from }, { opacity: 1 }], ms, function () { if (done) done(); });
}

export function fadeOut(el, ms, done) {
  const from = parseFloat(getComputedStyle(el).opacity);
  runEffect(el, [{ opacity: from }, { opacity: 0 }], ms, function () {
    el.style.display = 'none';
    if (done) done();
  });
}

export function slideDown(el, ms, done) {
  const from = el.style.display === 'none' ? 0 : el.getBoundingClientRect().height;
  stopEffect(el);
  el.style.display = '';
  const to = el.getBoundingClientRect().height;
  el.style.overflow = 'hidden';
  runEffect(el, [{ height: from + 'px' }, { height: to + 'px' }], ms, function () {
    el.style.overflow = '';
    if (done) done();
  });
}

export function slideUp(el, ms, done) {
  const from = el.getBoundingClientRect().height;
  el.style.overflow = 'hidden';
  runEffect(el, [{ height: from + 'px' }, { height: '0px' }], ms, function () {
    el.style.display = 'none';
    el.style.overflow = '';
    if (done) done();
  });
}
