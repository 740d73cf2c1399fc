#!/usr/bin/env bash
# The Wayland half of bench_startup.sh, run as a client of a compositor of
# its own (tests/wayland/weston_session.sh, sway_session.sh): launches the
# floor, the game and, with --frameless, the game told to leave out Qt's
# window frames (QT_WAYLAND_DISABLE_WINDOWDECORATION=1, which on Qt 6.4
# keeps OpenGL out of the start) in turn, each in a fresh home folder, and
# appends to $LOGS/NAME-floor, $LOGS/NAME-game and $LOGS/NAME-game-without-frames,
# a launch each:
#   "painted TITLE: MS ms"  from the launch to the first frame of the window
#                           of that title: the first commit of its surface
#                           with a buffer attached, as the program's Wayland
#                           library logs it (WAYLAND_DEBUG=client, the same
#                           cost to both programs)
#   "resident: KB kB"       once the program has idled for $IDLE_MS
#
# usage: wayland_launches.sh NAME LAUNCHES GAME FLOOR LOGS IDLE_MS [--frameless]
set -euo pipefail
name=$1
launches=$2
game=$3
floor=$4
logs=$5
idle_ms=$6
frameless=${7:-}

# Microseconds of the real-time clock, cut to 32 bits as the library's log has them.
now_us() {
  echo $(($(date +%s%6N) % 4294967296))
}

# The log's stamp, in 32-bit microseconds, of the first frame of the window
# titled $2 in the protocol log $1: its toplevel, the surface behind it, the
# first commit of that surface after a buffer was attached.
first_frame_stamp() {
  awk -v title="$2" '
    /-> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
      x = $0; sub(/.*new id xdg_surface@/, "", x); sub(/,.*/, "", x)
      w = $0; sub(/.*wl_surface@/, "", w); sub(/\).*/, "", w)
      surface_of[x] = w }
    /-> xdg_surface@[0-9]+\.get_toplevel\(/ {
      x = $0; sub(/.*-> xdg_surface@/, "", x); sub(/\..*/, "", x)
      t = $0; sub(/.*xdg_toplevel@/, "", t); sub(/\).*/, "", t)
      xdg_of[t] = x }
    want == "" && index($0, ".set_title(\"" title "\")") {
      t = $0; sub(/.*-> xdg_toplevel@/, "", t); sub(/\..*/, "", t)
      want = "-> wl_surface@" surface_of[xdg_of[t]] "." }
    want != "" && index($0, want "attach(wl_buffer@") { attached = 1 }
    attached && index($0, want "commit()") {
      # "[%7u.%03u]": the milliseconds come padded with blanks.
      match($0, /^\[ *[0-9]+\.[0-9]+\]/)
      stamp = substr($0, 2, RLENGTH - 2); gsub(/ /, "", stamp); split(stamp, part, ".")
      printf "%.0f\n", part[1] * 1000 + part[2]; exit }' "$1"
}

# One launch of the command $3... in a fresh home; its figures for the
# titles in $2 appended to file $1.
launch() {
  local report=$1 titles=$2 home start pid title stamp
  shift 2
  home=$(mktemp -d)
  start=$(now_us)
  (cd "$home" && HOME=$home XDG_CONFIG_HOME=$home/config WAYLAND_DEBUG=client exec "$@") 2>"$home/protocol.log" &
  pid=$!
  sleep "$(awk -v ms="$idle_ms" 'BEGIN { print ms / 1000 }')"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$* ended early; its last words:" >&2
    grep -v '^\[' "$home/protocol.log" | tail -n 5 >&2
    rm -rf "$home"
    exit 1
  fi
  echo "resident: $(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status") kB" >>"$report"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  IFS=, read -ra titles <<<"$titles"
  for title in "${titles[@]}"; do
    stamp=$(first_frame_stamp "$home/protocol.log" "$title")
    [[ -n $stamp ]] || { echo "no first frame of $title from $*" >&2; rm -rf "$home"; exit 1; }
    echo "painted $title: $(awk -v a="$stamp" -v b="$start" 'BEGIN { d = a - b; if (d < 0) d += 4294967296; printf "%.1f", d / 1000 }') ms" >>"$report"
  done
  rm -rf "$home"
}

for ((i = 0; i < launches; i++)); do
  launch "$logs/$name-floor" Floor "$floor"
  launch "$logs/$name-game" "FLOGO,Бурунец" "$game"
  [[ $frameless != --frameless ]] ||
    launch "$logs/$name-game-without-frames" "FLOGO,Бурунец" env QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$game"
done
