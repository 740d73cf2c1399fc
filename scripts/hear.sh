#!/usr/bin/env bash
# Plays the game with the screen reader Orca speaking, on the desktop you are
# in: builds the game as scripts/play.sh does, starts Orca unless one runs
# already, and ends the Orca it started once the game is closed. With --log
# FILE, Orca writes every line it speaks into FILE as well.
#
# Speech needs Speech Dispatcher with a voice:
#   sudo apt-get install orca speech-dispatcher speech-dispatcher-espeak-ng
# Without a session bus (a bare X session, ssh -X) it starts one for the game
# and Orca together.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  exec dbus-run-session -- "$0" "$@"
fi
log=
while [[ $# -gt 0 ]]; do
  case $1 in
    --log) log=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: scripts/hear.sh [--log FILE]" >&2; exit 2 ;;
  esac
done
command -v orca >/dev/null || { echo "Orca is missing: sudo apt-get install orca speech-dispatcher speech-dispatcher-espeak-ng" >&2; exit 1; }
[[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]] || { echo "no desktop to play on (neither DISPLAY nor WAYLAND_DISPLAY)" >&2; exit 1; }

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target kelvora

orca_pid=
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "Orca runs already; the game speaks through it."
else
  orca ${log:+--debug-file "$log"} >/dev/null 2>&1 &
  orca_pid=$!
  sleep 3 # Orca on the accessibility bus before the game asks for it
fi
cd "$HOME"
status=0
# Qt talks to the accessibility bus only when asked to, or when the desktop
# says a screen reader runs; this asks.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$source_dir/build/release/bin/kelvora" || status=$?
[[ -z $orca_pid ]] || kill "$orca_pid" 2>/dev/null || true
exit $status
