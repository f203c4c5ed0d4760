#!/usr/bin/env bash
# The 32-bit program as a file, as it ships: a 32-bit Windows GUI program that
# imports only system DLLs, carries its version record and manifest, and whose
# own code does its arithmetic in SSE2 registers, never on the x87 unit (whose
# 80-bit intermediates change last digits). What the C and C++ run-time
# libraries bring is theirs; our code is every function in the notravo
# namespace.
# usage: check_exe.sh NOTRAVO_EXE
set -u
exe=$1
source "$(dirname "$0")/../../scripts/check-lib.sh"
check "notravo.exe is a 32-bit Windows GUI program" \
  grep -q 'PE32 executable (GUI) Intel 80386' <<<"$(file "$exe")"
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "imports only system DLLs ($imports)" \
  test "$imports" = "COMCTL32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
check "version record 1.1.0.1" grep -q '1.1.0.1' <<<"$(strings -el "$exe")"
check "manifest: system-DPI aware" grep -q '>true</dpiAware>' <<<"$(strings "$exe")"

# Functions of our own code and the x87 arithmetic instructions in them.
x87=$(i686-w64-mingw32-objdump -d -C "$exe" | awk '
  /^[0-9a-f]+ <.*>:$/ { own = ($0 ~ /notravo::/); name = $0; next }
  own && $0 ~ /\t(fadd|faddp|fiadd|fsub|fsubp|fsubr|fsubrp|fisub|fmul|fmulp|fimul|fdiv|fdivp|fdivr|fdivrp|fidiv|fsqrt) / { n++; print name > "/dev/stderr" }
  END { print n + 0 }')
sse=$(i686-w64-mingw32-objdump -d -C "$exe" | awk '
  /^[0-9a-f]+ <.*>:$/ { own = ($0 ~ /notravo::/); next }
  own && $0 ~ /\t(mulsd|divsd|addsd|subsd) / { n++ } END { print n + 0 }')
check "no x87 arithmetic in our own code ($x87 instructions)" test "$x87" -eq 0
check "our own arithmetic in SSE2 ($sse instructions)" test "$sse" -gt 0
finish_checks
