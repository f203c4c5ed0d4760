# Shell functions for driving the real program on an X display (sourced).
# Every wait is bounded; nothing here can hang.

scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The window's title, as the window's description writes it.
notravo_caption=$(sed -n 's/^inline constexpr const char\* kCaption = "\(.*\)";$/\1/p' \
  "$scripts_dir/../ui/tempo_template.h")

# start_program BINARY [ARGUMENT...]: starts it, sets $program_pid and
# $window_id. Its window is found by its caption; with arguments (a file
# whose tempo the title then tells) by the program's process.
start_program() {
  "$@" >>"${program_log:-/dev/null}" 2>&1 &
  program_pid=$!
  window_id=''
  for _ in $(seq 100); do
    if [ $# -gt 1 ]; then
      window_id=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
    else
      window_id=$(xdotool search --onlyvisible --name "^${notravo_caption}\$" 2>/dev/null | head -n 1)
    fi
    [ -n "$window_id" ] && break
    sleep 0.1
  done
  if [ -z "$window_id" ]; then
    echo "no window of '$*' appeared" >&2
    kill -9 "$program_pid" 2>/dev/null
    return 1
  fi
  xdotool windowfocus --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id"
  sleep 0.5  # X needs a moment before the first key is delivered
}

type_text() { xdotool type --delay 50 "$1"; sleep 0.5; }
press_keys() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
close_window() { "$scripts_dir/x11-close-window" "$window_id"; }
screenshot() { import -window "$window_id" "$1"; }

# click_unit SHARE: clicks the unit button whose centre lies at SHARE/183 of
# the width (30 milliseconds, 91 hertz, 152 samples), then moves the pointer
# off the window so no tip or hover shows. The unit buttons take no focus and have no mnemonic;
# they stand in the top row of the client area below the menu bar. The client
# area is 183 by 227 dialog units and the window's font twice as high as it
# is wide, so its height follows from its width.
click_unit() {
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  local client_height=$((WIDTH * 227 / 183))
  xdotool mousemove --window "$window_id" $((WIDTH * $1 / 183)) \
    $((HEIGHT - client_height + client_height * 8 / 227)) click 1
  sleep 0.3
  xdotool mousemove 0 0  # the screen's corner, outside the window
  sleep 0.3
}

# The program's visible windows (the dropped list is one of its own).
visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l; }

# Pixels of the window that are text blue.
blue_pixels() {
  convert "$1" -alpha off -fill black -fuzz 35% +opaque 'rgb(0,0,255)' \
    -fill white -opaque 'rgb(0,0,255)' -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# wait_program: the program's exit status in $program_status, or 124 after 10 s.
wait_program() {
  program_status=124
  for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      program_status=$?
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  return 0
}
