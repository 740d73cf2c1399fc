#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test.
# With --asan the same suites run under AddressSanitizer and UBSan.
# With --under-load they run at one suite a core while stress-ng keeps
# every core busy beside them, as on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
under_load=false
case "${1:-}" in
  --asan) preset=asan ;;
  --under-load) under_load=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--asan | --under-load]" >&2; exit 2 ;;
esac
scripts/install-deps.sh --tests
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if $under_load; then
  # The hog ends by itself after the longest run the suites may take.
  stress-ng --cpu "$(nproc)" --timeout 600s --quiet &
  hog=$!
  trap 'kill "$hog" 2>/dev/null || true; wait "$hog" 2>/dev/null || true' EXIT
  ctest --preset "$preset" -j "$(nproc)"
else
  # The game heard through Orca runs after the rest, alone: when a busy
  # machine keeps the reader from keeping up, Orca drops the lines it has
  # not spoken yet (past 50 events waiting it keeps only the focus's).
  # The sanitizer preset leaves that game out.
  ctest --preset "$preset" -LE orca
  [[ $preset == asan ]] || ctest --preset "$preset" -L orca
fi
