#!/usr/bin/env bash
# The arithmetic and filter suites and the beat table, cross-built for one
# Windows architecture, run under Wine (i686: 32-bit Wine; x86-64: 64-bit).
# The beat table must equal the native build's line for line: a target whose
# arithmetic rounds differently shows every differing line.
# Exit 77 (skipped, with one line saying why) where the machine cannot run
# 32-bit code.
# usage: run_win32_suites.sh BUILD_FOLDER ARCH NATIVE_BEAT_TABLE
set -u
build=$(cd "$1" && pwd)
arch=$2
native_table=$3
source "$(dirname "$0")/wine-env.sh"

for suite in core_tests controls_tests; do
  "$WINE_LOADER" "$bin/$suite.exe" --gtest_brief=1 2>&1 | tr -d '\r' | tail -n 20
  check "$suite under Wine ($arch)" test "${PIPESTATUS[0]}" -eq 0
done

expected="$build/beat-table-native.txt"
got="$build/beat-table-$arch.txt"
"$native_table" >"$expected"
"$WINE_LOADER" "$bin/beat_table.exe" 2>/dev/null | tr -d '\r' >"$got"
differing=$(diff "$expected" "$got" | grep -c '^>')
diff "$expected" "$got" | head -n 10
check "beat table ($(wc -l <"$expected") lines): $differing lines differ from the native build" \
  test "$differing" -eq 0 -a -s "$got"
"${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null
finish_checks
