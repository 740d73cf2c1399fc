#!/usr/bin/env bash
# Start-up and footprint of the game against the floor, a bare Qt main window
# with one menu, launched alternately in one run on an X server of their own
# (Xvfb with openbox), each launch in a fresh home folder:
#   the time from launch to the splash and to the main window shown (the
#   floor: its one window), the resident memory of the idle main window, and
#   the shared libraries mapped by then, before any sound.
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
trap 'x11_cleanup; rm -rf "$logs"' EXIT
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

# The values of the report lines that start with $2 in file $1.
values() {
  sed -n "s/^$2: *\([0-9.]*\).*/\1/p" "$1"
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
figure() {
  local name=$1 game_key=$2 floor_key=$3
  echo "$name: $(values "$logs/game" "$game_key" | median) $(values "$logs/floor" "$floor_key" | median)" \
    "($(values "$logs/game" "$game_key" | tr '\n' ' '| sed 's/ $//'))"
}
figure "main window shown, ms" "window Бурунец" "window Floor"
figure "splash shown, ms" "window FLOGO" "window Floor"
figure "resident memory, kB" "resident" "resident"
figure "shared libraries" "libraries" "libraries"
