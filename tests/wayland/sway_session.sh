#!/usr/bin/env bash
# Runs a command beside a sway of its own: headless, drawn by pixman, in a
# runtime folder of its own, over a desktop of one known colour. sway will
# not run as root, so as root it runs as the user nobody; the command stays
# the caller's and reaches sway's sockets all the same. The command gets
# WAYLAND_DISPLAY, SWAYSOCK and XDG_RUNTIME_DIR and no X display.
#
# usage: sway_session.sh BACKGROUND LOGS COMMAND...
#   BACKGROUND  the desktop's colour as RRGGBB
#   LOGS        a folder for sway's log
# Ends with 77 (skipped) when sway cannot be had here: not installed, no
# user to run it as, or sway ending before it takes its socket.
set -euo pipefail

background=$1
logs=$2
shift 2
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
for tool in sway swaymsg grim setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh --tests)"
done
mkdir -p "$logs"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  id nobody >/dev/null 2>&1 || skip "sway does not run as root, and there is no user nobody to run it as"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
runtime=$(mktemp -d)
sway_pid=
cleanup() {
  if [[ -n $sway_pid ]]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

cat >"$runtime/config" <<CONFIG
output HEADLESS-1 resolution 1280x1024 position 0 0 bg #$background solid_color
focus_follows_mouse no
CONFIG
((${#as_user[@]} == 0)) || chown -R nobody "$runtime"
chmod 700 "$runtime"

# From the root folder, which the user nobody may enter.
(cd / && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$runtime/config") >"$logs/sway.log" 2>&1 &
sway_pid=$!

ipc_socket() {
  ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1
}
wayland_socket() {
  local socket
  for socket in "$runtime"/wayland-*; do
    [[ -S $socket ]] && { basename "$socket"; return; }
  done
}
answers() {
  local socket
  socket=$(ipc_socket)
  [[ -n $socket && -n $(wayland_socket) ]] && SWAYSOCK=$socket swaymsg -t get_outputs >/dev/null 2>&1
}
for ((i = 0; i < 100; i++)); do
  kill -0 "$sway_pid" 2>/dev/null || skip "sway ended at its start: it cannot run here (see $logs/sway.log)"
  answers && break
  sleep 0.1
done
answers || { echo "FAIL: sway does not answer (see $logs/sway.log)" >&2; exit 1; }

env -u DISPLAY WAYLAND_DISPLAY="$(wayland_socket)" XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$(ipc_socket)" "$@"
