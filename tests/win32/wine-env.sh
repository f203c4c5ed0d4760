# Sourced by the Windows test scripts with $build and $arch set: enters the
# Wine prefix of that architecture (i686: 32-bit Wine; x86-64: 64-bit) and the
# check helpers, and sets $bin, the cross-build's folder. Where the machine
# cannot execute 32-bit code, an i686 run ends here with exit 77 (skipped)
# and one line saying why.
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)"
if [ "$arch" = i686 ]; then
  if ! why=$("$scripts/can-run-32bit"); then
    echo "SKIPPED: the 32-bit Windows program is not run here: $why"
    exit 77
  fi
  eval "$("$scripts/wine-prefix" "$build" --win32)"
else
  eval "$("$scripts/wine-prefix" "$build")"
fi
source "$scripts/check-lib.sh"
bin="$build/windows-$arch"
