#!/usr/bin/env bash
# The arithmetic and filter suites and the beat table, cross-built for one
# Windows architecture, run under Wine (i686: 32-bit Wine; x86-64: 64-bit).
# The beat table must equal the native build's line for line.
# Exit 77 (skipped, with one line saying why) where the machine cannot run
# 32-bit code.
# usage: run_win32_suites.sh BUILD_FOLDER ARCH NATIVE_BEAT_TABLE
set -u
build=$(cd "$1" && pwd)
arch=$2
native_table=$3
source "$(dirname "$0")/wine-env.sh"

source "$(dirname "$0")/../cross_suites.sh"
run_cross_suites "under Wine ($arch)" "$bin" .exe "$native_table" \
  "$build/beat-table-native.txt" "$build/beat-table-$arch.txt" "$WINE_LOADER"
"${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null
finish_checks
