#!/usr/bin/env bash
# The Windows zip as a person gets it: exactly notravo.exe, README.txt and
# LICENSE.txt, the texts with Windows line ends, the exe the one built; and,
# where this machine runs 32-bit programs, the unpacked exe under Wine on the
# X display of xvfb-run: its window takes 120, shows results, and closing it
# ends the process with status 2.
# usage: zip_test.sh ZIP_FILE BUILT_EXE SCRATCH_FOLDER
set -u
zip=$1
built_exe=$2
scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/check-lib.sh"
rm -rf "$scratch/unzipped" "$scratch/run"
mkdir -p "$scratch"

check "the zip exists" test -f "$zip" || { finish_checks; exit 1; }
members=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
check "the zip holds notravo.exe, README.txt and LICENSE.txt ($members)" \
  test "$members" = "LICENSE.txt README.txt notravo.exe "
unzip -q "$zip" -d "$scratch/unzipped"
for text in README.txt LICENSE.txt; do
  file="$scratch/unzipped/$text"
  check "$text: every line ends CR LF" \
    test "$(wc -l <"$file")" -gt 0 -a "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" \
    -a "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n'
done
exe="$scratch/unzipped/notravo.exe"
check "notravo.exe is the built 32-bit program" cmp -s "$exe" "$built_exe"

skip_32_bit() {
  finish_checks
  echo "SKIPPED: the unzipped notravo.exe is not started here: $1"
  exit 77
}
why=$("$here/../../scripts/can-run-32bit") || skip_32_bit "$why"

# A Wine prefix of this test's own whose windows are plain X windows, so that
# the window is found and closed as the Qt program's is.
eval "$("$here/../../scripts/wine-prefix" "$scratch" --win32 --no-desktop)"
source "$here/../../scripts/x11-lib.sh"
mkdir -p "$scratch/run"
launcher="$scratch/run/notravo-under-wine"
printf '#!/bin/sh\nexec %q %q\n' "$WINE_LOADER" "$exe" >"$launcher"
chmod +x "$launcher"
program_log="$scratch/run/wine.log"
if start_program "$launcher"; then
  screenshot "$scratch/run/before.png"
  type_text 120
  screenshot "$scratch/run/after-120.png"
  before=$(blue_pixels "$scratch/run/before.png")
  after=$(blue_pixels "$scratch/run/after-120.png")
  check "under Wine, typing 120 fills the results ($before -> $after blue pixels)" \
    test "$after" -gt $((before + 300))
  close_window
  wait_program
  check "under Wine, closing ends the process with status 2 (got $program_status)" \
    test "$program_status" -eq 2
elif grep -q 'Exec format error' "$program_log"; then
  # Some virtual machines switch 32-bit execution off while running.
  skip_32_bit "this machine stopped executing 32-bit code while running"
else
  cat "$program_log"
  check "under Wine, the unzipped notravo.exe opens its window" false
fi
/usr/lib/wine/wineserver -k 2>/dev/null

finish_checks
