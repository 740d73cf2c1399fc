#!/usr/bin/env bash
# The main window's figures, under an X server of its own:
#   the processor use of the idle window,
#   the processor use of both timers over 20 hit cells per board,
#   the cost of one redraw pass.
# Start-up and memory against a bare Qt window: bench/startup/bench_startup.sh.
# Usage: bench/window/bench_window.sh [build dir, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench}
kelvora=$build/bin/kelvora
boards=$build/bench/window/bench_boards
for program in "$kelvora" "$boards"; do
  [[ -x $program ]] || { echo "missing $program: cmake --preset bench && cmake --build --preset bench" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done

workdir=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$workdir/xvfb.log" &
xvfb_pid=$!
read -r -t 10 display <&3
export DISPLAY=:$display
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

# xdotool's own --sync polls only twice a second: poll every 10 ms instead.
wait_for_window() {
  until xdotool search --onlyvisible --name 'Бурунец' >/dev/null 2>&1; do sleep 0.01; done
}

start_game() {
  (cd "$workdir" && exec "$OLDPWD/$kelvora") >"$workdir/kelvora.log" 2>&1 &
  game_pid=$!
}
stop_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

start_game
wait_for_window
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
period=5
before=$(ticks)
sleep "$period"
after=$(ticks)
awk -v d=$((after - before)) -v hz="$hz" -v s="$period" \
  'BEGIN { printf "idle window processor use: %.2f %% of one core over %d s\n", 100 * d / hz / s, s }'
stop_game

"$boards" load 5 2>/dev/null
"$boards" redraw 2000 2>/dev/null
