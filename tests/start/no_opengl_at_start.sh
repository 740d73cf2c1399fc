#!/usr/bin/env bash
# Which OpenGL libraries the game and the message library (under a plain C
# host) have mapped once their first windows show: on an X server of its own
# (Xvfb with openbox) and on a weston of its own. Neither draws with OpenGL,
# so neither may load a GL implementation: Mesa's EGL or GLX, a DRI driver,
# LLVM, GBM, wayland-egl or Qt's GL integrations. (libEGL.so.1, libGLX.so.0
# and libOpenGL.so.0, the small dispatchers of libglvnd, are linked by Qt's
# own libQt6Gui and come with every Qt program.)
# On weston, which draws no window frames, the game keeps Qt's frames and,
# on Qt 6.4, the GL integration they bring; a host's own choice of frames
# stands for the library.
#
# usage: no_opengl_at_start.sh GAME C_HOST LIBRARY LOGS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [[ ${1:-} == --on-weston ]]; then
  on_weston=true
  shift
else
  on_weston=false
fi
game=$1
host=$2
library=$3
logs=$4
mkdir -p "$logs"
source "$source_dir/tests/e2e/x11session.sh"
work=$(mktemp -d)
program_pid=
stop_program() {
  if [[ -n $program_pid ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
  fi
}
trap 'stop_program; x11_cleanup; rm -rf "$work"' EXIT

gl_implementation='libEGL_mesa|libGLX_mesa|libLLVM|/dri/|libgbm|libwayland-egl|wayland-graphics-integration-client|xcbglintegrations'

# The GL implementation files the program has mapped, one a line.
gl_mapped() {
  grep -oE '/[^ ]+$' "/proc/$program_pid/maps" | sort -u | grep -E "$gl_implementation" || true
}

# Starts the program that follows, in a home and runtime folder of its own,
# with no sound and no session bus, under a time bound of its own; sets
# program_pid (the program itself, inside the bound). $1 names its log.
start_program() {
  local name=$1 log=$logs/$1.log
  shift
  rm -rf "$work/home" && mkdir -p "$work/home/config" "$work/home/runtime"
  chmod 700 "$work/home/runtime"
  (
    cd "$work/home"
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config SDL_AUDIODRIVER=dummy LANG=C.UTF-8
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    $on_weston || export XDG_RUNTIME_DIR=$work/home/runtime
    exec timeout 120 "$@"
  ) >"$log" 2>&1 &
  local bound=$!
  local children=/proc/$bound/task/$bound/children
  await 30 grep -q . "$children" || fail "$name did not start (see $log)"
  program_pid=$(awk '{ print $1 }' "$children")
}

expect_no_gl() {
  local mapped
  mapped=$(gl_mapped)
  [[ -z $mapped ]] || fail "$1 mapped a GL implementation: $(tr '\n' ' ' <<<"$mapped")"
  note "$1: no GL implementation mapped"
}

# --- on weston ----------------------------------------------------------------
if $on_weston; then
  # Something other than the desktop's one colour is on the screen.
  window_on_screen() {
    rm -rf "$work/shot" && mkdir "$work/shot"
    (cd "$work/shot" && weston-screenshooter >/dev/null 2>&1) || return 1
    local shot
    shot=$(ls "$work/shot"/*.png 2>/dev/null | head -n 1)
    [[ -n $shot && $(convert "$shot" -alpha off -format '%k' info:) -gt 1 ]]
  }
  await_window() {
    await 60 window_on_screen || fail "$1 showed no window on weston"
  }

  start_program c-host-weston "$host" "$library"
  await_window "the library"
  expect_no_gl "the library on weston"
  stop_program

  start_program c-host-weston-frames env QT_WAYLAND_DISABLE_WINDOWDECORATION=0 "$host" "$library"
  await_window "the library, host asking for Qt's frames"
  [[ -n $(gl_mapped) ]] || fail "the host's QT_WAYLAND_DISABLE_WINDOWDECORATION=0 was not kept"
  note "the library keeps the host's choice of Qt's frames"
  stop_program

  start_program game-weston "$game"
  await_window "the game"
  # weston draws no frames: Qt draws them, and on Qt 6.4 asks its GL
  # integration first.
  grep -q 'wayland-graphics-integration-client' "/proc/$program_pid/maps" ||
    fail "the game left out Qt's window frames on a compositor that draws none"
  note "the game keeps Qt's frames on weston"
  stop_program
  exit 0
fi

# --- on an X server of its own -----------------------------------------------
x11_start "$logs" >/dev/null
export QT_QPA_PLATFORM=xcb

start_program c-host-x11 "$host" "$library"
window_titled '***' 60 >/dev/null || fail "the library showed no window on X11"
expect_no_gl "the library on X11"
stop_program

start_program game-x11 "$game"
window_titled 'Бурунец' 120 >/dev/null || fail "the game showed no main window on X11"
expect_no_gl "the game on X11"
stop_program
x11_cleanup

bash "$source_dir/tests/wayland/weston_session.sh" 208040 "$logs/weston" bash "$0" --on-weston "$game" "$host" "$library" "$logs"
echo "PASS"
