#!/usr/bin/env bash
# Runs a command as a client of a weston of its own: headless, drawn by
# pixman, with the screenshot protocol (--debug), in a runtime folder of its
# own, so its socket can never meet another's, over a desktop of one known
# colour. The command gets QT_QPA_PLATFORM=wayland and no X display.
#
# usage: weston_session.sh BACKGROUND LOGS COMMAND...
#   BACKGROUND  the desktop's colour as RRGGBB
#   LOGS        a folder for weston's log
set -euo pipefail

background=$1
logs=$2
shift 2
for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh --tests)" >&2; exit 1; }
done
mkdir -p "$logs"
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
  if [[ -n $weston_pid ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

cat >"$runtime/weston.ini" <<INI
[core]
idle-time=0

[shell]
background-color=0xff$background
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
INI

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-kelvora
weston --backend=headless-backend.so --use-pixman --debug --width=1280 --height=1024 \
  --socket="$WAYLAND_DISPLAY" --config="$runtime/weston.ini" >"$logs/weston.log" 2>&1 &
weston_pid=$!

# Ready once a screenshot shows the desktop's colour.
desktop_shown() {
  rm -rf "$runtime/shot" && mkdir "$runtime/shot"
  (cd "$runtime/shot" && weston-screenshooter >/dev/null 2>&1) || return 1
  local shot
  shot=$(ls "$runtime/shot"/*.png 2>/dev/null | head -n 1)
  [[ -n $shot ]] &&
    [[ $(convert "$shot" -crop 1x1+640+512 -depth 8 txt:- | awk 'NR == 2 { print $3 }') == "#$background" ]]
}
for ((i = 0; i < 100; i++)); do
  kill -0 "$weston_pid" 2>/dev/null || { echo "FAIL: weston ended (see $logs/weston.log)" >&2; exit 1; }
  desktop_shown && break
  sleep 0.1
done
desktop_shown || { echo "FAIL: weston shows no desktop (see $logs/weston.log)" >&2; exit 1; }

# A headless weston has a seat with no keyboard, and Qt's Wayland text
# input then faults in a line edit's key handling; the clients type
# through Qt Test, which needs no input method.
env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$@"
