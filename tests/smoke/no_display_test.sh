#!/usr/bin/env bash
# The built program where no display can be reached: one line naming the
# display it tried and status 1, no abort; --help and --version answer on
# standard output with status 0 and open no window.
# usage: no_display_test.sh NOTRAVO_BINARY OUTPUT_FOLDER
set -u
binary=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/../../scripts/check-lib.sh"
source "$(dirname "$0")/../../scripts/x11-lib.sh"  # the caption, with the version

# A display number no X server here answers on.
number=199
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done

# run NAME ENV...: the program under env, its status, output and error output.
run() {
  local name=$1
  shift
  env "$@" >"$out/$name.out" 2>"$out/$name.err"
  echo $? >"$out/$name.status"
}
status() { cat "$out/$1.status"; }

run absent -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$binary"
check "no DISPLAY: status 1 (got $(status absent))" test "$(status absent)" -eq 1
check "no DISPLAY: one line saying so" \
  test "$(cat "$out/absent.err")" = "notravo: cannot open display (DISPLAY is not set)"

run unreachable -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=":$number" "$binary"
check "unreachable display: status 1 (got $(status unreachable))" test "$(status unreachable)" -eq 1
check "unreachable display: one line naming it" \
  test "$(cat "$out/unreachable.err")" = "notravo: cannot open display \":$number\""
check "unreachable display: nothing on standard output" test ! -s "$out/unreachable.out"

run option -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:0 "$binary" -display ":$number"
check "-display names the display tried" \
  test "$(cat "$out/option.err")" = "notravo: cannot open display \":$number\""

for option in --help -h; do
  run help -u DISPLAY -u WAYLAND_DISPLAY "$binary" "$option"
  check "$option: status 0 without a display (got $(status help))" test "$(status help)" -eq 0
  check "$option: usage on standard output" grep -q '^Usage: notravo \[options\]' "$out/help.out"
  check "$option: --version among the options" grep -q -- '--version' "$out/help.out"
  check "$option: nothing on standard error" test ! -s "$out/help.err"
done

for option in --version -v; do
  run version -u DISPLAY -u WAYLAND_DISPLAY "$binary" "$option"
  check "$option: status 0 without a display (got $(status version))" test "$(status version)" -eq 0
  check "$option: the version on standard output" \
    test "$(cat "$out/version.out")" = "notravo ${notravo_caption#Notravo v}"
done

finish_checks
