#!/usr/bin/env bash
# The Debian package as a person gets it: its files against the expected list,
# its control fields, lintian, the manual page and metainfo it carries, and its
# program, unpacked into a scratch root (nothing is installed into this
# machine), started on the X display of xvfb-run: typing 120 must show the
# same window, pixel for pixel, as the program of the build folder, and closing
# must end it with status 2. LD_LIBRARY_PATH is left as it is: the unpacked
# program finds its libraries where the package's dependencies put them.
# usage: deb_test.sh BUILD_FOLDER DEB_FILE VERSION SCRATCH_FOLDER
set -u
build=$1
deb=$2
version=$3
scratch=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/check-lib.sh"
id=io.github.notravo.Notravo
rm -rf "$scratch"
mkdir -p "$scratch"

check "the package exists" test -f "$deb" || { finish_checks; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./|/|' | sort >"$scratch/files.txt"
grep -v '^#' "$here/expected-deb-files.txt" | sort >"$scratch/expected.txt"
check "the package holds exactly the expected files" \
  diff -u "$scratch/expected.txt" "$scratch/files.txt"

field() { dpkg-deb -f "$deb" "$1"; }
check "package notravo, version $version, amd64" \
  test "$(field Package) $(field Version) $(field Architecture)" = "notravo $version amd64"
check "section, maintainer and description set" \
  test -n "$(field Section)" -a -n "$(field Maintainer)" -a -n "$(field Description)"
check "library dependencies computed from the program ($(field Depends))" \
  grep -q 'libqt6widgets6 (>= ' <<<"$(field Depends)"

lintian_out=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1)
lintian_status=$?
echo "$lintian_out" | grep -v 'running with root privileges'
check "lintian finds no error and no warning" test "$lintian_status" -eq 0

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
page="$root/usr/share/man/man1/notravo.1.gz"
man_warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/notravo.1.txt")
check "manual page renders without warnings${man_warnings:+: $man_warnings}" test -z "$man_warnings"
for heading in OPTIONS 'EXIT STATUS' FILES; do
  check "manual page has $heading" grep -q "^$heading" "$scratch/notravo.1.txt"
done

# The two notes Debian 12's AppStream 0.16 gives are known and kept: the
# component id has capitals (it is the desktop entry's reverse-DNS id), and
# <developer> is newer than that validator.
appstream_out=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1)
appstream_status=$?
echo "$appstream_out"
unknown_notes=$(grep -E '^[EWIP]: ' <<<"$appstream_out" |
  grep -vE 'cid-contains-uppercase-letter|unknown-tag developer$')
check "metainfo validates (pedantic) with only the known notes" \
  test "$appstream_status" -eq 0 -a -z "$unknown_notes"

unpacked="$root/usr/bin/notravo"
check "unpacked program finds every library" \
  test -z "$(ldd "$unpacked" | grep 'not found')"
"$here/../smoke/x11_smoke.sh" "$unpacked" "$scratch/unpacked"
check "unpacked program on X: types, shows results, ends with status 2" test $? -eq 0
"$here/../smoke/x11_smoke.sh" "$build/notravo" "$scratch/built" >/dev/null
differing=$(compare -metric AE "$scratch/unpacked/after-120.png" "$scratch/built/after-120.png" \
  null: 2>&1)
# The tempo box's caret blinks: up to its few pixels may differ.
check "unpacked program shows what the built one shows at 120 ($differing pixels differ)" \
  test "${differing%% *}" -le 30

finish_checks
