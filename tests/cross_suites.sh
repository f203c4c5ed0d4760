# Sourced by the scripts that run a cross-build's suites (under Wine, under
# qemu-i386), after scripts/check-lib.sh.
# run_cross_suites LABEL FOLDER SUFFIX NATIVE_TABLE EXPECTED GOT LOADER...
#   runs core_tests and controls_tests from FOLDER (SUFFIX: ".exe" or "") with
#   LOADER, then its beat_table, and compares that table with the native
#   NATIVE_TABLE's line by line (written to EXPECTED and GOT): a target whose
#   arithmetic rounds differently shows every differing line, and a table cut
#   short counts its missing lines.
run_cross_suites() {
  local label=$1 folder=$2 suffix=$3 native_table=$4 expected=$5 got=$6
  shift 6
  local suite
  for suite in core_tests controls_tests; do
    "$@" "$folder/$suite$suffix" --gtest_brief=1 2>&1 | tr -d '\r' | tail -n 20
    check "$suite $label" test "${PIPESTATUS[0]}" -eq 0
  done

  "$native_table" >"$expected"
  "$@" "$folder/beat_table$suffix" 2>/dev/null | tr -d '\r' >"$got"
  local status=${PIPESTATUS[0]}
  check "beat_table $label ends with status 0 (got $status)" test "$status" -eq 0
  local lines values differing
  lines=$(wc -l <"$expected")
  values=$(awk '{ n += NF - 3 } END { print n + 0 }' "$expected")
  differing=$(diff "$expected" "$got" | grep -c '^[<>]')
  diff "$expected" "$got" | head -n 10
  check "beat table $label ($lines lines, $values values): $differing lines differ from the native build" \
    test "$differing" -eq 0 -a "$lines" -gt 0
}
