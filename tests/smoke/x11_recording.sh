#!/usr/bin/env bash
# notravo FILE on a real X display (run under xvfb-run): the window's title
# says it is finding the tempo, then the tempo found, and the results fill as
# for a typed tempo; a file it cannot read is said in the title, the results
# left empty.
# usage: x11_recording.sh NOTRAVO_BINARY RECORDINGS_FOLDER OUTPUT_FOLDER
set -u
binary=$1
recordings=$2
out=$3
mkdir -p "$out"
here=$(dirname "$0")
source "$here/../../scripts/x11-lib.sh"
source "$here/../../scripts/check-lib.sh"

# title_becomes TEXT: waits up to 20 s for the window's title to be TEXT.
title_becomes() {
  for _ in $(seq 200); do
    [ "$(xdotool getwindowname "$window_id" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the title is '$(xdotool getwindowname "$window_id")'" >&2
  return 1
}

start_program "$binary" || exit 1
screenshot "$out/empty.png"
close_window
wait_program

program_log="$out/program.log"
check "the window opens on the recording" start_program "$binary" "$recordings/house-124.wav"
check "its title says the tempo found" title_becomes "$notravo_caption - 124.00 BPM from house-124.wav, steady"
sleep 0.5
screenshot "$out/house-124.png"
empty=$(blue_pixels "$out/empty.png")
found=$(blue_pixels "$out/house-124.png")
check "the results fill at the tempo found ($empty -> $found blue pixels)" test "$found" -gt $((empty + 300))
close_window
wait_program
check "closed, it ends with status 2 as ever (got $program_status)" test "$program_status" -eq 2

check "the window opens on a file that is not audio" start_program "$binary" "$recordings/manifest.tsv"
check "its title says why" title_becomes "$notravo_caption - manifest.tsv is not an audio file this program can read (it reads WAV, AIFF, FLAC, Ogg Vorbis, Opus and MP3)"
screenshot "$out/not-audio.png"
check "the results stay empty" test "$(blue_pixels "$out/not-audio.png")" -le $((empty + 50))
close_window
wait_program
finish_checks
