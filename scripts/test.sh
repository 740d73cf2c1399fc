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
ctest --preset "$preset"
