'use strict';
// The Windows program end to end under Wine (scripts/test-windows.sh runs
// this with LUMENFOLD_WINDOWS_BUILD_DIR set): a fixture tree on a drive of
// the Wine prefix, with hidden and system attributes set through the
// system's call, a non-ASCII name and a path past 260 characters, snapshot
// from its drive root by lumenfold.exe; then the records of the page and
// what the viewer shows of it. Also: Ctrl+C, a folder the user may not read,
// and the zip's read-me.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startBrowser, openPage, listingRows, breadcrumb, footer, treeEntries, hash } = require('./support/viewer');
const { openClockedPage, search, shown } = require('./support/search-page');

const buildDir = process.env.LUMENFOLD_WINDOWS_BUILD_DIR;
const skip = buildDir ? false : 'the Windows build is tested by scripts/test-windows.sh';
const prefix = process.env.WINEPREFIX || (buildDir && path.join(buildDir, 'wine'));

// Runs a Windows program under Wine (options: as for spawnSync, such as
// another user and environment). Its output goes through files: Wine holds
// Node's pipes open for seconds after the program has ended.
function wine(program, args, options = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-wine-'));
  const out = fs.openSync(path.join(dir, 'out'), 'w');
  const err = fs.openSync(path.join(dir, 'err'), 'w');
  const r = spawnSync('wine', [program, ...args], { stdio: ['ignore', out, err], timeout: 120000, ...options });
  fs.closeSync(out);
  fs.closeSync(err);
  const result = { status: r.status, stdout: fs.readFileSync(path.join(dir, 'out'), 'utf8'),
    stderr: fs.readFileSync(path.join(dir, 'err'), 'utf8') };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// Wine for a user whom the file modes refuse what they deny: the user
// 65534 when the tests run as root (CI), with a Wine prefix of its own, as
// Wine takes only a prefix its user owns (made once, about five seconds);
// else the user running the tests, in the suite's prefix.
function unprivilegedWine() {
  if (!(process.getuid && process.getuid() === 0)) {
    return { options: {}, drive: path.join(prefix, 'drive_c'), owner: {}, stop() {} };
  }
  const home = path.join(buildDir, 'wine-unprivileged');
  const ids = { uid: 65534, gid: 65534 };
  const options = { ...ids, env: { ...process.env, HOME: home, WINEPREFIX: path.join(home, 'prefix') } };
  const ready = path.join(home, '.lumenfold-ready');
  if (!fs.existsSync(ready)) {
    fs.rmSync(home, { recursive: true, force: true });
    fs.mkdirSync(home);
    fs.chownSync(home, ids.uid, ids.gid);
    assert.equal(spawnSync('wineboot', ['-i'], { ...options, stdio: 'ignore', timeout: 120000 }).status, 0);
    spawnSync('wineserver', ['-w'], options);
    fs.writeFileSync(ready, '');
  }
  return { options, drive: path.join(options.env.WINEPREFIX, 'drive_c'), owner: ids,
    stop: () => spawnSync('wineserver', ['-k'], options) };
}

// The deep folders: five names of 60 letters, so the deepest path is past 260.
const deepNames = ['t', 'u', 'v', 'w', 'x'].map((c) => c.repeat(60));

// The fixture below drive_c, and the drive letter L: standing for it, so
// the snapshot's root is a drive root. Returns the Linux path of the tree.
function makeFixture() {
  const tree = path.join(prefix, 'drive_c', 'lumenfold-e2e');
  fs.rmSync(tree, { recursive: true, force: true });
  const files = [
    ['top.txt', 'abc', 1589457000.75],
    ['old.txt', 'x', -1.5],
    ['hidden.txt', '', 1],
    ['Pics/a.jpg', 2048, 1614587415],
    ['Bücher 照片/x&y.txt', 5, 1589457300],
    ['Hidden/secret.txt', 1, 1],
    ['System/sys.txt', 1, 1],
    ['.dot/in.txt', 1, 1],
    [`${deepNames.join('/')}/deep.txt`, 7, 1589457300],
  ];
  for (const folder of ['a/b', 'a b', 'a.b', 'ab', 'a-b']) fs.mkdirSync(path.join(tree, folder), { recursive: true });
  for (const [name, content, mtime] of files) {
    const file = path.join(tree, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    if (typeof content === 'number') {
      fs.writeFileSync(file, '');
      fs.truncateSync(file, content);
    } else {
      fs.writeFileSync(file, content);
    }
    // touch, as Node takes a time before 1970 for "now".
    assert.equal(spawnSync('touch', ['-d', `@${mtime}`, file]).status, 0);
  }
  const tool = path.join(buildDir, 'bin', 'set_attributes.exe');
  for (const [which, item] of [['hidden', 'Hidden'], ['system', 'System'], ['hidden', 'hidden.txt']]) {
    const r = wine(tool, [which, `C:\\lumenfold-e2e\\${item}`]);
    assert.equal(r.status, 0, r.stderr);
  }
  const drive = path.join(prefix, 'dosdevices', 'l:');
  fs.rmSync(drive, { force: true });
  fs.symlinkSync(tree, drive);
  return tree;
}

// The page's records, each as its list of elements.
function records(pageFile) {
  const text = fs.readFileSync(pageFile, 'utf8');
  return text.split('\n').filter((line) => line.startsWith('D.p([')).map((line) => JSON.parse(line.slice(4, -1)));
}

test('lumenfold.exe snapshots a drive root under Wine into a page the viewer shows', { skip }, async (t) => {
  const tree = makeFixture();
  const outDir = path.join(prefix, 'drive_c', 'lumenfold-e2e-out');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir);
  const exe = path.join(buildDir, 'bin', 'lumenfold.exe');

  // The root attached with ":", the page's name and the title with spaces
  // and non-ASCII letters: the program splits its own command line.
  const run = wine(exe, ['-path:L:\\', '-outfile:C:\\lumenfold-e2e-out\\Seite 照片.html', '-silent', '-link:L:\\',
    '-title:Schnappschuss 照片']);
  assert.equal(run.status, 0, run.stderr);
  const pageFile = path.join(outDir, 'Seite 照片.html');
  assert.deepEqual(fs.readdirSync(outDir), ['Seite 照片.html']);  // no temporary file left

  const seconds = (name) => Math.trunc(fs.statSync(path.join(tree, name)).mtimeMs / 1000);
  const recs = records(pageFile);
  const deep = deepNames.map((_, i) => `L:/${deepNames.slice(0, i + 1).join('/')}`);
  assert.deepEqual(recs.map((r) => r[0].split('*')[0]), ['L:/', 'L:/.dot', 'L:/a', 'L:/a/b', 'L:/a b', 'L:/a.b',
    'L:/ab', 'L:/a-b', 'L:/Bücher 照片', 'L:/Pics', ...deep]);
  assert.deepEqual(recs[0], [`L:/*0*${seconds('.')}`, 'old.txt*1*-1', 'top.txt*3*1589457000', 3 + 1,
    '1*2*4*5*6*7*8*9*10']);
  assert.deepEqual(recs[8].slice(1), ['x&amp;y.txt*5*1589457300', 5, '']);
  assert.deepEqual(recs[2].slice(-1), ['3']);
  assert.deepEqual(recs.at(-1).slice(1), ['deep.txt*7*1589457300', 7, '']);

  // The hidden and system items came through the filters only when asked for.
  const all = wine(exe, ['-path:L:\\', '-outfile:C:\\lumenfold-e2e-out\\all.html', '-silent', '-hidden', '-system']);
  assert.equal(all.status, 0, all.stderr);
  const allFolders = records(path.join(outDir, 'all.html')).map((r) => r[0].split('*')[0]);
  assert.ok(allFolders.includes('L:/Hidden') && allFolders.includes('L:/System'), allFolders.join(' '));
  assert.ok(records(path.join(outDir, 'all.html'))[0].includes('hidden.txt*0*1'));

  // Exclude patterns ignore letter case, as Windows names do, also beyond
  // ASCII, and separate folders by "\" too.
  const excluded = wine(exe, ['-path:L:\\', '-outfile:C:\\lumenfold-e2e-out\\excluded.html', '-silent',
    '-exclude:pics;*.TXT;A\\B;BÜCHER 照片']);
  assert.equal(excluded.status, 0, excluded.stderr);
  const kept = records(path.join(outDir, 'excluded.html'));
  assert.deepEqual(kept.map((r) => r[0].split('*')[0]), ['L:/', 'L:/.dot', 'L:/a', 'L:/a b', 'L:/a.b', 'L:/ab',
    'L:/a-b', ...deep]);
  assert.ok(!kept.flat().some((element) => String(element).includes('.txt')), JSON.stringify(kept));

  // Errors keep their exit statuses and go to standard error.
  const missing = wine(exe, ['-path:L:\\nothing here', '-outfile:C:\\lumenfold-e2e-out\\x.html', '-silent']);
  assert.equal(missing.status, 1);
  assert.match(missing.stderr, /nothing here/);
  assert.equal(wine(exe, ['-path', '-silent']).status, 2);

  const { browser, close } = await startBrowser();
  t.after(close);
  const p = await openPage(browser, pageFile);
  assert.deepEqual(p.pageErrors, []);
  assert.equal(await p.title(), 'Schnappschuss 照片');
  assert.deepEqual((await treeEntries(p)).map((e) => e.title),
    ['L:\\', '.dot', 'a', 'a b', 'a.b', 'ab', 'a-b', 'Bücher 照片', 'Pics', deepNames[0]]);
  assert.deepEqual(await breadcrumb(p), ['L']);  // as the viewer shows any drive root
  assert.equal(await hash(p), '#L:/');
  assert.equal((await listingRows(p)).find((r) => r.name === 'top.txt').href, 'file://L:/top.txt');
  await p.click('#list_files a.folder_link >> text=Bücher 照片');
  assert.equal((await listingRows(p))[0].href, 'file://L:/Bücher%20照片/x&y.txt');
  assert.equal(await footer(p), '0 folders (0 bytes), 1 file (5 bytes)');
  assert.equal(decodeURIComponent(await hash(p)), '#L:/Bücher 照片');

  const s = await openClockedPage(browser, pageFile);
  await search(s, 'deep');
  const found = await shown(s);
  assert.equal(found.rows.length, 1);
  assert.match(found.rows[0], /^deep\.txt \| /);
  assert.match(found.rows[0], new RegExp(`${deepNames.at(-1)}$`));
});

// Wine turns SIGINT into Ctrl+C for console programs only, and lumenfold.exe
// is a GUI-subsystem program (attached to a console on Windows, Ctrl+C
// reaches it there); the window driver cancels a run with Esc instead.
const consoleOnly = skip || 'Wine gives SIGINT to console programs only';
test('Ctrl+C ends a job of lumenfold.exe with status 130 and leaves no page', { skip: consoleOnly }, async () => {
  const tree = path.join(prefix, 'drive_c', 'lumenfold-e2e-many');
  fs.rmSync(tree, { recursive: true, force: true });
  // Enough folders that the job is still running when the signal comes, well
  // after Wine has started it, also on a fast machine (ten thousand were
  // done in time now and then).
  for (let i = 0; i < 100; i++) for (let j = 0; j < 400; j++) fs.mkdirSync(path.join(tree, `f${i}`, `g${j}`), { recursive: true });
  const outDir = path.join(prefix, 'drive_c', 'lumenfold-e2e-cancel');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir);
  const child = spawn('wine', [path.join(buildDir, 'bin', 'lumenfold.exe'), '-path:C:\\lumenfold-e2e-many',
    '-outfile:C:\\lumenfold-e2e-cancel\\page.html', '-silent'], { stdio: 'ignore' });
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  // Wine hands SIGINT to the console handler as Ctrl+C; once, after the program has started.
  await new Promise((resolve) => setTimeout(resolve, 2500));
  child.kill('SIGINT');
  assert.equal(await ended, 130);
  assert.deepEqual(fs.readdirSync(outDir), []);
  fs.rmSync(tree, { recursive: true, force: true });
});

test('a folder the user may not read is kept empty and counted, and the job goes on', { skip }, (t) => {
  const user = unprivilegedWine();
  t.after(user.stop);
  const tree = path.join(user.drive, 'lumenfold-e2e-denied');
  const locked = path.join(tree, 'locked');
  if (fs.existsSync(locked)) fs.chmodSync(locked, 0o755);
  fs.rmSync(tree, { recursive: true, force: true });
  for (const [name, content] of [['open/a.txt', 'abc'], ['locked/secret.txt', 'x'], ['z.txt', '12']]) {
    fs.mkdirSync(path.dirname(path.join(tree, name)), { recursive: true });
    fs.writeFileSync(path.join(tree, name), content);
  }
  fs.chmodSync(locked, 0o000);
  t.after(() => fs.chmodSync(locked, 0o755));
  const outDir = path.join(user.drive, 'lumenfold-e2e-denied-out');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir);
  if (user.owner.uid !== undefined) fs.chownSync(outDir, user.owner.uid, user.owner.gid);

  const run = wine(path.join(buildDir, 'bin', 'lumenfold.exe'),
    ['-path:C:\\lumenfold-e2e-denied', '-outfile:C:\\lumenfold-e2e-denied-out\\page.html', '-silent'], user.options);
  assert.equal(run.status, 0, run.stderr);
  const said = run.stdout + run.stderr;
  assert.match(said, /^ERROR in DirSearch\(\):PermissionDenied: cannot open folder 'C:\\lumenfold-e2e-denied\\locked'/m);
  assert.match(said, /: wrote C:\\lumenfold-e2e-denied-out\\page\.html: 3 folders, 2 files, .*; 1 unreadable$/m);
  const page = path.join(outDir, 'page.html');
  const recs = records(page);
  assert.deepEqual(recs.map((r) => r[0].split('*')[0]),
    ['C:/lumenfold-e2e-denied', 'C:/lumenfold-e2e-denied/locked', 'C:/lumenfold-e2e-denied/open']);
  assert.deepEqual(recs[0].slice(1, -2), [`z.txt*2*${Math.trunc(fs.statSync(path.join(tree, 'z.txt')).mtimeMs / 1000)}`]);
  assert.deepEqual(recs[1].slice(1), [0, '']);  // kept, without content
  assert.equal(recs[2][1].split('*').slice(0, 2).join('*'), 'a.txt*3');
  const notes = /<script type="application\/json" id="read_failures_data">(.*?)<\/script>/.exec(fs.readFileSync(page, 'utf8'));
  assert.deepEqual(JSON.parse(notes[1]).unlistedFolders, [1]);
});

// Every option a text names (-name or --name as one word), in its -name form;
// "-name" stands for any option where --help explains their syntax.
function optionsNamed(text) {
  const found = text.match(/(^|[^A-Za-z0-9_./-])--?[a-z]+/gm) || [];
  return [...new Set(found.map((o) => o.replace(/^[^-]*-+/, '-')))].filter((o) => o !== '-name').sort();
}

test('the Windows zip holds lumenfold.exe (its template inside) and a read-me in Windows words, and its help speaks them too', { skip }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfold-zip-'));
  const unpacked = spawnSync('cmake', ['-E', 'tar', 'xf', path.join(buildDir, 'lumenfold-windows.zip')], { cwd: dir });
  assert.equal(unpacked.status, 0, String(unpacked.stderr));
  assert.deepEqual(fs.readdirSync(dir).sort(), ['ReadMe.txt', 'ReadMe.zh_CN.txt', 'lumenfold.exe']);
  const readMe = fs.readFileSync(path.join(dir, 'ReadMe.txt'), 'utf8');
  const chineseReadMe = fs.readFileSync(path.join(dir, 'ReadMe.zh_CN.txt'), 'utf8');
  fs.rmSync(dir, { recursive: true, force: true });

  // Nothing of a POSIX system or of a window this build does not have.
  const posixOnly = [/cron/i, /XDG_CONFIG_HOME/, /~\//, /\bshell\b/, /SIGTERM/, /\/proc|\/sys\b|\/usr\/|\/home\/|\/srv\//,
    /names beginning with "\."/, /special files/, /file:\/\/\//, /With a display/, /^%/m];
  for (const words of posixOnly) assert.doesNotMatch(readMe, words);
  for (const words of [/LC_ALL/, /\/srv\//, /^%/m]) assert.doesNotMatch(chineseReadMe, words);
  assert.match(chineseReadMe, /lumenfold\.exe -path:D:\\Photos/);
  assert.match(chineseReadMe, /窗口\n/);
  for (const words of [/Task Scheduler/, /schtasks \/create/, /lumenfold\.exe -path:D:\\/, /hidden attribute/,
    /splits it itself/, /console window closed/, /The window\n/]) {
    assert.match(readMe, words);
  }
  // The same options as the program's own help.
  const help = wine(path.join(buildDir, 'bin', 'lumenfold.exe'), ['--help']);
  assert.equal(help.status, 0, help.stderr);
  assert.deepEqual(optionsNamed(readMe), optionsNamed(help.stdout));
  for (const words of [/\bshell\b/, /SIGTERM/, /names beginning with '\.'/, /kernel file systems/, /-path:\//]) {
    assert.doesNotMatch(help.stdout, words);
  }
  for (const words of [/hidden attribute/, /system attribute/, /closed console/, /-path:C:\\Data/]) assert.match(help.stdout, words);
});
