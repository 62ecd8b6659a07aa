#!/usr/bin/env bash
# Checks the Debian package as a user gets it: unpacked into a temporary
# root, its program makes a page with the template from its data folder and
# keeps the window's settings in the user's configuration folder; the menu
# entry, the metadata and the manual page pass their validators; the manual
# page, --help and ReadMe.txt name the same options, exit statuses and
# examples; it declares the libraries it links; lintian finds no error.
#   packaging/test-package.sh PACKAGE.deb
set -euo pipefail
package=$(realpath "$1")
app_id=${LUMENFOLD_APP_ID:-org.example.lumenfold}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg -x "$package" "$root"
program=$root/usr/bin/lumenfold
readme=$root/usr/share/lumenfold/ReadMe.txt
manual=$root/usr/share/man/man1/lumenfold.1.gz

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Runs a validator; it passes when it succeeds and prints nothing to standard error.
check_quiet() {
  local what=$1
  shift
  local err
  if err=$("$@" 2>&1 >/dev/null) && [ -z "$err" ]; then pass "$what"; else fail "$what: $err"; fi
}

# The files a desktop program installs, where the desktop looks for them.
for file in usr/bin/lumenfold usr/share/lumenfold/template.html usr/share/lumenfold/ReadMe.txt \
    usr/share/lumenfold/ReadMe.zh_CN.txt \
    usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$app_id.svg usr/share/icons/hicolor/48x48/apps/$app_id.png \
    usr/share/icons/hicolor/256x256/apps/$app_id.png usr/share/man/man1/lumenfold.1.gz \
    usr/share/doc/lumenfold/copyright usr/share/doc/lumenfold/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
if dpkg-deb -c "$package" | awk '{print $6}' | grep -v '^\./usr/' | grep -q .; then
  fail "the package installs outside /usr"
fi
installed_files=$(cd "$root" && find . | sort)

# The installed program, no template beside it, makes a page of a fixture
# tree with the template from the data folder; without a display and with
# a display under -silent it runs without a window.
fixture=$work/fixture
mkdir -p "$fixture/Docs" "$work/home"
printf 'report' > "$fixture/Docs/report one.pdf"
printf 'x' > "$fixture/quote \" and <b>.txt"
page=$work/page.html
for display in "" ":0"; do
  rm -f "$page"
  if env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
      "$program" "-path:$fixture" "-outfile:$page" -silent 2>"$work/err" &&
      grep -q 'report one\.pdf' "$page" && grep -q '</html>' "$page"; then
    pass "the installed program writes a page (DISPLAY='$display')"
  else
    fail "the installed program did not write the page (DISPLAY='$display'): $(cat "$work/err")"
  fi
done
[ ! -e "$work/config" ] || fail "a command-line run wrote settings"

# The window of the installed program, run as whoever runs this test (root in
# CI), keeps its settings in the configuration folder, never in usr/bin.
if env QT_QPA_PLATFORM=offscreen DISPLAY=:0 HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    LUMENFOLD_GRAB_TABS="$work/tabs" timeout 60 "$program" "$fixture" >/dev/null 2>"$work/err" &&
    [ -f "$work/config/lumenfold/Lumenfold.settings" ]; then
  pass "the installed window keeps its settings in \$XDG_CONFIG_HOME/lumenfold"
else
  fail "the installed window kept no settings in \$XDG_CONFIG_HOME/lumenfold: $(cat "$work/err")"
fi
[ "$(cd "$root" && find . | sort)" = "$installed_files" ] || fail "running the program changed the installed files"

check_quiet "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
check_quiet "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
check_quiet "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
# The way lintian and man-db check a manual page for formatting trouble.
check_quiet "man -l renders without warnings" \
  env LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual"

# --help, ReadMe.txt and the manual page say the same where they overlap.
# In the C locale the program speaks English, the language of the other two.
help_text=$(LC_ALL=C.UTF-8 "$program" --help)
readme_text=$(cat "$readme")
manual_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manual" 2>/dev/null | col -b)
# Every option a text names (-name or --name, as one word), in its -name form.
options_of() {
  # "-name" stands for any option where --help explains their syntax.
  grep -oE '(^|[^[:alnum:]_./-])--?[a-z]+' <<<"$1" | sed -E 's/^[^-]*-+/-/' | grep -vx -- -name |
    sort -u | tr '\n' ' '
}
# The exit statuses a text lists: its "Exit status:" paragraph, or the
# manual's EXIT STATUS section.
statuses_of() {
  awk '/^EXIT STATUS/ { section = 1; next }
       section && /^[A-Z]/ { section = 0 }
       section { print }
       /Exit status:/ { paragraph = 1 }
       paragraph && /^[[:space:]]*$/ { paragraph = 0 }
       paragraph { sub(/.*Exit status:/, ""); print }' <<<"$1" |
    grep -oE '(^|[[:space:],])[0-9]+[[:space:]]+[A-Za-z]' | grep -oE '[0-9]+' | sort -n | tr '\n' ' '
}
agrees_with_help() {
  local name=$1 text=$2
  [ "$(options_of "$text")" = "$(options_of "$help_text")" ] ||
    fail "$name names the options $(options_of "$text"), --help names $(options_of "$help_text")"
  [ "$(statuses_of "$text")" = "$(statuses_of "$help_text")" ] ||
    fail "$name lists the exit statuses $(statuses_of "$text"), --help lists $(statuses_of "$help_text")"
}
agrees_with_help ReadMe.txt "$readme_text"
agrees_with_help "the manual page" "$manual_text"
[ -n "$(statuses_of "$help_text")" ] || fail "--help lists no exit statuses"
# The read-me's command examples, the cron line among them, are the manual's.
while IFS= read -r example; do
  grep -qxF -- "$example" <(sed -E 's/^[[:space:]]+//' <<<"$manual_text") ||
    fail "the manual page lacks the read-me's example: $example"
done < <(sed -nE 's/^[[:space:]]+((lumenfold|[0-9*]+ [0-9* ]+ \/usr\/bin\/lumenfold) .*)/\1/p' "$readme")
for place in '$XDG_CONFIG_HOME/lumenfold/' '~/.config/lumenfold/' Lumenfold.settings template.html; do
  grep -qF -- "$place" <<<"$manual_text" || fail "the manual page does not name $place"
  grep -qF -- "$place" <<<"$readme_text" || fail "ReadMe.txt does not name $place"
done
[ "$failures" -gt 0 ] || pass "--help, ReadMe.txt and the manual page agree"

# Every library the program links comes from a package it depends on; Qt's
# platform plugins, loaded at run time, too.
depends=$(dpkg-deb -f "$package" Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
  owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -1 | cut -d: -f1 || true)
  [[ -n "$owner" && ( ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ) ]] ||
    fail "$soname (package '${owner:-?}') is not among the dependencies: $depends"
done
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "the Qt platform plugins are not among the dependencies"
# Qt's own dialogs speak the window's language only with Qt's translations.
grep -q 'qt6-translations-l10n' <<<"$(dpkg-deb -f "$package" Recommends)" ||
  fail "Qt's translations are not recommended"

# The program is built with Debian's hardening flags: relocations read-only
# and bound at start, checked string and memory functions.
grep -q 'BIND_NOW' <<<"$(readelf -d "$program")" || fail "the program's relocations are not bound at start"
grep -q 'GNU_RELRO' <<<"$(readelf -lW "$program")" || fail "the program's relocations are not read-only"
grep -qE '__[a-z]+_chk@' <<<"$(readelf --dyn-syms -W "$program")" || fail "the program uses no checked functions"

# lintian: no errors, and not even a pedantic or informational tag (what
# is meant so is overridden, with the reason); what it says is shown.
if lintian --fail-on error -I --pedantic "$package" >"$work/lintian" 2>&1; then
  pass "lintian finds no error"
else
  fail "lintian:"
fi
grep -v 'running with root privileges' "$work/lintian" >&2 || true
if grep -qE '^[EWIP]: ' "$work/lintian"; then
  fail "lintian has something to say"
fi

if [ "$failures" -gt 0 ]; then
  echo "package test: $failures failure(s)" >&2
  exit 1
fi
echo "package test: passed"
