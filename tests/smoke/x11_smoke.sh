#!/usr/bin/env bash
# The built program on a real X display (run under xvfb-run): the window
# appears with its caption, takes typed input, and ends with status 2 when
# closed by the window manager's request and after Alt+F, X.
# usage: x11_smoke.sh NOTRAVO_BINARY OUTPUT_FOLDER
set -u
binary=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/../../scripts/x11-lib.sh"
source "$(dirname "$0")/../../scripts/check-lib.sh"

start_program "$binary" || exit 1
check "caption" test "$(xdotool getwindowname "$window_id")" = "$notravo_caption"
screenshot "$out/before.png"
type_text 120
screenshot "$out/after-120.png"
before=$(blue_pixels "$out/before.png")
after=$(blue_pixels "$out/after-120.png")
check "typing 120 fills the results ($before -> $after blue pixels)" test "$after" -gt $((before + 300))
close_window
wait_program
check "closing by the window manager's request gives status 2 (got $program_status)" \
  test "$program_status" -eq 2

start_program "$binary" || exit 1
press_keys alt+f x
wait_program
check "Alt+F, X gives status 2 (got $program_status)" test "$program_status" -eq 2

finish_checks
