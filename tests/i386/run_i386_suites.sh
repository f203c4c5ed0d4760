#!/usr/bin/env bash
# The arithmetic and filter suites and the beat table as static i386 Linux
# programs, built with the 32-bit Windows program's code-generation flags, run
# under qemu-i386. User-mode emulation needs no 32-bit support in the kernel,
# so the shipped 32-bit arithmetic is checked on every machine, whether or
# not it can execute 32-bit code itself. The beat table must equal the native
# build's line for line.
# usage: run_i386_suites.sh I386_BUILD_FOLDER NATIVE_BEAT_TABLE QEMU_I386
set -u
folder=$(cd "$1" && pwd)
native_table=$2
qemu=$3
here=$(dirname "$0")
source "$here/../../scripts/check-lib.sh"
source "$here/../cross_suites.sh"

check "beat_table is a static 32-bit x86 program" \
  grep -q 'ELF 32-bit LSB executable, Intel 80386.*statically linked' <<<"$(file "$folder/beat_table")"
# Two statistical runs of the MIDI clock estimator (hundreds of seeded clocks,
# about ten seconds natively) and its table of first figures (thousands of
# clean clocks at three rates) would take many minutes under the emulator. No
# 32-bit program follows a clock (the Windows program does not follow), so
# they run natively, and under Wine where it can run; the rest of the
# estimator's suite runs here too.
export GTEST_FILTER='-ClockTempo.JitteredClocksStayWithinFiveHundredthsOfABeatPerMinute:ClockTempo.StallingReadersStayNearTheTempo:ClockTempo.TheFirstFigureIsTheTempo'
run_cross_suites "under qemu-i386" "$folder" "" "$native_table" \
  "$folder/beat-table-native.txt" "$folder/beat-table-i386.txt" "$qemu"
finish_checks
