#!/usr/bin/env bash
# Builds the packages of the build folder into a folder of the tests' own, as
# `make package` does into the build folder: the Debian package with CPack, the
# Windows zip (where the Windows program is built) with its generated script.
# usage: build_packages.sh BUILD_FOLDER OUTPUT_FOLDER
set -eu
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
zip_script="$build/packaging/make-win32-zip.cmake"
if [ -f "$zip_script" ]; then
  cmake -DOUTPUT_DIR="$out" -P "$zip_script"
fi
ls -l "$out"
