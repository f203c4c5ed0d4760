#!/usr/bin/env bash
# The built program on a real X display (run under xvfb-run): the window
# appears with its caption and the window class its desktop entry names,
# takes typed input, lets the open sample-rate list be driven by keys, and
# ends with status 2 when closed by the window manager's request and after
# Alt+F, X.
# usage: x11_smoke.sh NOTRAVO_BINARY OUTPUT_FOLDER
set -u
binary=$1
out=$2
mkdir -p "$out"
here=$(dirname "$0")
source "$here/../../scripts/x11-lib.sh"
source "$here/../../scripts/check-lib.sh"

start_program "$binary" || exit 1
check "caption" test "$(xdotool getwindowname "$window_id")" = "$notravo_caption"
wm_class=$(xprop -id "$window_id" WM_CLASS | sed 's/.*= //')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$here/../../data/io.github.notravo.Notravo.desktop")
check "the desktop entry's StartupWMClass ($startup_class) is the window's class ($wm_class)" \
  test "$wm_class" = "\"$startup_class\", \"$startup_class\""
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

# 192000 chosen in the closed list, and in the open list by keys: the same
# window, pixel for pixel, once the open list is closed with F4.
start_program "$binary" || exit 1
type_text 120
click_unit 152
press_keys Tab End
screenshot "$out/closed-list.png"
close_window
wait_program
start_program "$binary" || exit 1
type_text 120
click_unit 152
press_keys Tab alt+Down
check "Alt+Down drops the list" test "$(visible_windows)" -eq 2
press_keys End Return Escape
check "Return and Escape leave it open" test "$(visible_windows)" -eq 2
press_keys F4
check "F4 closes it" test "$(visible_windows)" -eq 1
screenshot "$out/open-list.png"
differing=$(compare -metric AE "$out/closed-list.png" "$out/open-list.png" null: 2>&1)
check "End in the open list chose 192000 and the results followed ($differing pixels differ)" \
  test "$differing" = 0
close_window
wait_program

start_program "$binary" || exit 1
press_keys alt+f x
wait_program
check "Alt+F, X gives status 2 (got $program_status)" test "$program_status" -eq 2

finish_checks
