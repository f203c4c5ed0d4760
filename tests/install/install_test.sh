#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop finds there.
# usage: install_test.sh BUILD_FOLDER SCRATCH_ROOT
set -u
build=$1
root=$2
rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || exit 1
id=io.github.notravo.Notravo
source "$(dirname "$0")/../../scripts/check-lib.sh"
check "program installed" test -x "$root/usr/bin/notravo"
check "desktop entry validates" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "metainfo validates" appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  check "icon ${size}x${size}" test "$(identify -format '%w %h %A' "$png" 2>/dev/null)" = "$size $size True"
done
finish_checks
