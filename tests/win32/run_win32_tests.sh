#!/usr/bin/env bash
# The Windows program under Wine, from the build folder: the 32-bit program is
# checked as a file (PE32, GUI, the system DLLs it imports); its window, the
# same sources built for x86-64, is driven in-process by the test program under
# 64-bit Wine in a virtual desktop on Xvfb, and the exit status of File > Exit
# and of closing is read back.
# usage: run_win32_tests.sh BUILD_FOLDER
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
eval "$("$here/../../scripts/wine-prefix" "$build")"
source "$here/../../scripts/check-lib.sh"

exe32="$build/windows-i686/notravo.exe"
check "notravo.exe is a 32-bit Windows GUI program" \
  grep -q 'PE32 executable (GUI) Intel 80386' <<<"$(file "$exe32")"
imports=$(i686-w64-mingw32-objdump -p "$exe32" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "imports only system DLLs ($imports)" \
  test "$imports" = "COMCTL32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
check "version record 1.1.0.1" grep -q '1.1.0.1' <<<"$(strings -el "$exe32")"

run() { timeout 120 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" /usr/lib/wine/wine64 "$@"; }
test_exe="$build/windows-x86-64/notravo_win32_test.exe"
run "$test_exe" 2>&1 | grep -v '^X connection'
check "window stories and checks under Wine" test "${PIPESTATUS[0]}" -eq 0
for story in exit close; do
  run "$test_exe" --child "$story" >/dev/null 2>&1
  status=$?
  check "$story ends the process with status 2 (got $status)" test "$status" -eq 2
done
/usr/lib/wine/wineserver -k 2>/dev/null

finish_checks
