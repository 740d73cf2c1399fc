#!/usr/bin/env bash
# Builds the game for 64-bit Windows on this Debian machine and tests it
# under wine: installs the cross compiler and wine, cross-builds Qt and SDL
# from Debian's sources once into a cache outside the clone, builds the
# game with warnings as errors, runs every suite under wine, makes the zip
# a Windows player unzips, and plays a whole game from it under wine.
#   --repeat N   run the suites N times in a row (default 1)
# KELVORA_WINDOWS_CACHE  where Qt and SDL are kept
#                        (default: ~/.cache/kelvora-windows)
# KELVORA_WINDOWS_JOBS   parallel jobs for the builds (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
repeat=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --repeat) repeat=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

step_started=$SECONDS
step() {
  echo "test-windows: $1 (the step before took $((SECONDS - step_started)) s)"
  step_started=$SECONDS
}

step "installing what is missing"
scripts/install-deps.sh --tests --windows
export KELVORA_WINDOWS_JOBS=${KELVORA_WINDOWS_JOBS:-$(nproc)}
cache=${KELVORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora-windows}

step "Qt and SDL for Windows (built once into $cache)"
mapfile -t prefixes < <(scripts/windows/build-deps.sh "$cache")
export KELVORA_WINDOWS_QT=${prefixes[0]:?} KELVORA_WINDOWS_SDL=${prefixes[1]:?}
export KELVORA_QT_HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

# A wine prefix of the run's own, so no earlier run's registry or files
# count; its wine server goes with it.
export WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
step "a fresh wine prefix"
wineboot --init 2>/dev/null
wineserver --persistent=600 2>/dev/null || true

step "building the game for Windows"
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$KELVORA_WINDOWS_JOBS"

# Wine now and then fails to start a program on a machine under load (its
# server busy, a window that never maps); a suite or the game gets a
# second run before it counts as failed, and a real fault fails both.
step "the suites under wine"
for run in $(seq 1 "$repeat"); do
  echo "test-windows: run $run of $repeat"
  # The soaks after the rest: under wine every flush to the disk is slow,
  # and beside them the suites that record hundreds of games would wait
  # on the disk past their bounds.
  ctest --preset windows -j "$KELVORA_WINDOWS_JOBS" --repeat until-pass:2 -LE soak
  ctest --preset windows -j "$KELVORA_WINDOWS_JOBS" --repeat until-pass:2 -L soak
done

step "the zip"
(cd build/windows && cpack -G ZIP -C Debug >/dev/null)
zip=$(ls build/windows/kelvora-*-win64.zip)
echo "test-windows: $zip"

step "a whole game under wine, from the zip"
tests/e2e/play_under_wine.sh --zip "$zip" --shots build/windows/e2e-shots ||
  tests/e2e/play_under_wine.sh --zip "$zip" --shots build/windows/e2e-shots
step "done"
