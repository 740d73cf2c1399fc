#!/usr/bin/env bash
# Processor use during a battle, the game beside a peer: the same input to
# both, a fleet placed and then $2 clicks on the enemy board, one every
# 0.4 s, cell by cell along the rows; a click in the computer's turn is
# lost, as a player's would be. Each program's processor time is read from
# /proc over the clicks and the 2 s after them. The peer is KDE's
# KNavalBattle (Debian's knavalbattle), measured only when it is installed.
# Both run on an X server of their own (Xvfb with openbox) and one session
# bus of the bench's own, with default options.
#
# usage: bench_battle.sh BUILD_DIR [shots, default 60]
set -euo pipefail
build=$1
shots_fired=${2:-60}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
program=$source_dir/$build/bin/kelvora
peer=/usr/games/knavalbattle
source "$source_dir/tests/e2e/x11session.sh"
source "$source_dir/tests/e2e/playerinput.sh"

shots=$source_dir/$build/bench-logs/battle
alone=false
start_scenario_folders

# The processor time of process $1 so far, in clock ticks.
processor_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Clicks $shots_fired cells of the board whose first cell's middle is at
# screen point $1,$2, cells $3 pixels apart, and prints the processor use of
# process $4 over the clicks and the 2 s after them, in % of one core.
fire_and_measure() {
  local x0=$1 y0=$2 side=$3 pid=$4
  local hz before after started ended
  hz=$(getconf CLK_TCK)
  before=$(processor_ticks "$pid")
  started=$(date +%s.%N)
  for ((i = 0; i < shots_fired; i++)); do
    xdotool mousemove $((x0 + side * (i % 10))) $((y0 + side * (i / 10 % 10))) click 1
    sleep 0.4
  done
  sleep 2
  after=$(processor_ticks "$pid")
  ended=$(date +%s.%N)
  awk -v d=$((after - before)) -v hz="$hz" -v a="$started" -v b="$ended" \
    'BEGIN { printf "%.2f %% of one core over %.1f s\n", 100 * d / hz / (b - a), b - a }'
}

x11_start "$shots" >&2
mkdir -p "$work/bus"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus/address" >"$shots/dbus.log" 2>&1 &
x11_track $!
await 10 test -s "$work/bus/address" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus/address")

# --- the game, at its default level -------------------------------------------
start_game
clean=$shots/start.png
screenshot "$clean"
note_start_button_hidden
new_game "" "Бурунец,Матрос НЕМО"
place_fleet
start_playing
read -r x y < <(client_point $((right_board[0] + 10)) $((right_board[1] + 10)))
echo "battle processor, kelvora: $(fire_and_measure "$x" "$y" 20 "$game_pid") ($shots_fired clicks 0.4 s apart)"
screenshot "$shots/kelvora-after.png"
kill "$game_pid"

# --- the peer -----------------------------------------------------------------
if [[ ! -x $peer ]]; then
  echo "battle processor, knavalbattle: not installed"
  exit 0
fi
mkdir -p "$work/peer/config" "$work/peer/runtime"
chmod 700 "$work/peer/runtime"
(
  export HOME=$work/peer XDG_CONFIG_HOME=$work/peer/config XDG_RUNTIME_DIR=$work/peer/runtime
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  exec "$peer"
) >"$shots/knavalbattle.log" 2>&1 &
peer_pid=$!
x11_track "$peer_pid"
# Its main window carries its title only in a form xdotool's name search
# misses: found by its class.
peer_window=$(timeout 120 xdotool search --sync --onlyvisible --class knavalbattle 2>/dev/null | head -n 1) ||
  fail "the peer's window did not appear"
sleep 3
window_geometry "$peer_window"
screenshot "$shots/peer-start.png"
# Its window at its first start, measured on a screenshot: "Single Player"
# on the left board, the two boards of 10 cells of 26 pixels.
click_at $((WX + 155)) $((WY + 156))
sleep 1
for row in 1 3 5 7; do # its fleet is four ships, each placed by one click
  click_at $((WX + 58 + 13)) $((WY + 113 + 13 + 26 * (row - 1)))
  sleep 0.5
done
screenshot "$shots/peer-placed.png"
echo "battle processor, knavalbattle: $(fire_and_measure $((WX + 321 + 13)) $((WY + 113 + 13)) 26 "$peer_pid") ($shots_fired clicks 0.4 s apart)"
screenshot "$shots/knavalbattle-after.png"
