#!/usr/bin/env bash
# Start-up and footprint of the game against the floor, a bare Qt main window
# with one menu, launched alternately in one run, each launch in a fresh home
# folder, with a session bus of the run's own as a player's desktop has one:
#   on an X server of its own (Xvfb with openbox): the time from launch to
#   the splash and to the main window mapped and to their first frames (the
#   floor: its one window), the resident memory of the idle main window, and
#   the shared libraries mapped by then, before any sound;
#   on a weston of its own, which draws no window frames: the time to the
#   first frames and the resident memory (wayland_launches.sh), and the same
#   for the game told to leave out Qt's frames, which on Qt 6.4 takes OpenGL
#   out of the start;
#   on a sway of its own, which draws the frames: the same, where the game
#   leaves the frames to sway and starts without OpenGL.
# Prints one line a figure: its name, the game's median, the floor's median,
# then the game's launches.
# usage: bench/startup/bench_startup.sh [build dir, default build/bench] [launches, default 15]
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$(pwd)
build=${1:-build/bench}
launches=${2:-15}
game=$source_dir/$build/bin/kelvora
floor=$source_dir/$build/bench/startup/bench_floor
probe=$source_dir/$build/bench/startup/launchprobe
for program in "$game" "$floor" "$probe"; do
  [[ -x $program ]] || { echo "missing $program: cmake --preset bench && cmake --build --preset bench" >&2; exit 1; }
done

source "$source_dir/tests/e2e/x11session.sh"
logs=$(mktemp -d)
bus_pid=
stop_bus() {
  if [[ -n $bus_pid ]]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
  fi
}
trap 'x11_cleanup; stop_bus; rm -rf "$logs"' EXIT

# A session bus of the run's own: without one, Qt's D-Bus connection would
# have one started, or wait for one, on every launch.
dbus-daemon --session --nofork --address="unix:path=$logs/bus" >"$logs/bus.log" 2>&1 &
bus_pid=$!
await 10 test -S "$logs/bus" || fail "the session bus did not start (see $logs/bus.log)"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$logs/bus

x11_start "$logs" >&2
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

# The idle figures are read once the splash (2.5 s) has closed.
idle_ms=3000

# One launch of $2 (titles to wait for) in a fresh home, its report appended
# to file $1.
launch() {
  local report=$1 titles=$2 program=$3 home
  home=$(mktemp -d)
  (cd "$home" && HOME=$home "$probe" --idle "$idle_ms" "$titles" -- "$program") >>"$report" 2>"$logs/stderr" ||
    { cat "$logs/stderr" >&2; rm -rf "$home"; exit 1; }
  rm -rf "$home"
}

for ((i = 0; i < launches; i++)); do
  launch "$logs/floor" Floor "$floor"
  launch "$logs/game" "FLOGO,Бурунец" "$game"
done
x11_cleanup

bash tests/wayland/weston_session.sh 208040 "$logs/weston" \
  bash bench/startup/wayland_launches.sh wayland "$launches" "$game" "$floor" "$logs" "$idle_ms" --frameless >&2
QT_QPA_PLATFORM=wayland bash tests/wayland/sway_session.sh 208040 "$logs/sway" \
  bash bench/startup/wayland_launches.sh sway "$launches" "$game" "$floor" "$logs" "$idle_ms" >&2

# The values of the report lines that start with $2 in file $1.
values() {
  sed -n "s/^$2: *\([0-9.]*\).*/\1/p" "$1"
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Figure $1: the median of the lines $3 in the game's report $2 and of the
# lines $5 in the floor's report $4.
figure_of() {
  local name=$1 game_report=$2 game_key=$3 floor_report=$4 floor_key=$5
  echo "$name: $(values "$game_report" "$game_key" | median) $(values "$floor_report" "$floor_key" | median)" \
    "($(values "$game_report" "$game_key" | tr '\n' ' ' | sed 's/ $//'))"
}
figure() {
  figure_of "$1" "$logs/game" "$2" "$logs/floor" "$3"
}
figure "main window shown, ms" "window Бурунец" "window Floor"
figure "main window first frame, ms" "painted Бурунец" "painted Floor"
figure "splash shown, ms" "window FLOGO" "window Floor"
figure "splash first frame, ms" "painted FLOGO" "painted Floor"
figure "resident memory, kB" "resident" "resident"
figure "shared libraries" "libraries" "libraries"
# Figure $2 of compositor $1: the game's report $3, lines $4, the floor's lines $5.
wayland_figure() {
  figure_of "$1 $2" "$logs/$1-$3" "$4" "$logs/$1-floor" "$5"
}
for compositor in wayland sway; do
  wayland_figure $compositor "main window first frame, ms" game "painted Бурунец" "painted Floor"
  wayland_figure $compositor "splash first frame, ms" game "painted FLOGO" "painted Floor"
  wayland_figure $compositor "resident memory, kB" game resident resident
done
wayland_figure wayland "main window first frame without Qt's frames, ms" game-without-frames "painted Бурунец" "painted Floor"
wayland_figure wayland "resident memory without Qt's frames, kB" game-without-frames resident resident
