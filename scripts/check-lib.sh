# check NAME COMMAND...: runs a check of a test script, counts it and says how
# it went; finish_checks prints the closing count and fails when any failed
# (sourced).
checks_passed=0
checks_failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok: $name"
    checks_passed=$((checks_passed + 1))
  else
    echo "FAILED: $name"
    checks_failed=$((checks_failed + 1))
  fi
}
finish_checks() {
  echo "$checks_passed passed, $checks_failed failed"
  [ "$checks_failed" -eq 0 ]
}
