#!/usr/bin/env bash
# The Windows program under Wine, from the build folder, for one architecture:
#   i686    the 32-bit program as users get it, under 32-bit Wine
#   x86-64  the same sources built for 64-bit Windows, under 64-bit Wine
# The window test program drives the real window in-process (the shared window
# stories and this platform's own checks), drives the shipped notravo.exe from
# outside, and checks the exit status of File > Exit and of closing; the help
# file is found from a folder named with Cyrillic letters.
# Exit 77 (skipped, with one line saying why) where the machine cannot run
# 32-bit code.
# usage: run_win32_tests.sh BUILD_FOLDER ARCH
set -u
build=$(cd "$1" && pwd)
arch=$2
source "$(dirname "$0")/wine-env.sh"

run() { timeout 600 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$WINE_LOADER" "$@"; }
run "$bin/notravo_win32_test.exe" 2>&1 | grep -v '^X connection'
check "window stories and checks under Wine" test "${PIPESTATUS[0]}" -eq 0
for story in exit close; do
  run "$bin/notravo_win32_test.exe" --child "$story" >/dev/null 2>&1
  status=$?
  check "$story ends the process with status 2 (got $status)" test "$status" -eq 2
done

run "$bin/notravo_win32_test.exe" --shipped "Z:${bin//\//\\}\\notravo.exe" 2>&1 |
  grep -v '^X connection'
check "the shipped notravo.exe at 120 BPM, and its exit status" test "${PIPESTATUS[0]}" -eq 0

# The help file beside the program, in a folder whose name no ANSI code page
# of a Western system can spell.
folder="$build/wine-тест-$arch"
rm -rf "$folder" && mkdir -p "$folder"
cp "$bin/notravo_win32_test.exe" "$folder/"
answer=$("$WINE_LOADER" "$folder/notravo_win32_test.exe" --child help-file 2>/dev/null | tr -d '\r')
check "no help file: reported missing (got $answer)" test "$answer" = missing
touch "$folder/notravo_win32_test.HLP"
answer=$("$WINE_LOADER" "$folder/notravo_win32_test.exe" --child help-file 2>/dev/null | tr -d '\r')
check "the help file in a Cyrillic-named folder is found (got $answer)" test "$answer" = found
"${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null

finish_checks
