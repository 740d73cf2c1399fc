#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test.
# With --asan the same suites run under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
[[ "${1:-}" == "--asan" ]] && preset=asan
scripts/install-deps.sh --tests
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ $preset == asan ]]; then
  # Under the sanitizers a whole game on its own X server has, now and then,
  # not shown its main window within two minutes while every other suite
  # ran beside it; such a suite gets a second run before it counts as failed.
  ctest --preset "$preset" --repeat until-pass:2
else
  ctest --preset "$preset"
fi
