#!/usr/bin/env bash
# Which OpenGL libraries the game and the message library (under a plain C
# host) have mapped once their first windows show. Neither draws with
# OpenGL, so neither may load a GL implementation: Mesa's EGL or GLX, a DRI
# driver, LLVM, GBM, wayland-egl or Qt's GL integrations. (libEGL.so.1,
# libGLX.so.0 and libOpenGL.so.0, the small dispatchers of libglvnd, are
# linked by Qt's own libQt6Gui and come with every Qt program. The game's own
# buffer integration, libkelvora_frames.so, draws no OpenGL.)
#   x11     on an X server of its own (Xvfb with openbox): the game and the
#           library load none; nor does the game load any of Qt's image
#           format plugins, which its pictures never need;
#   weston  inside weston_session.sh: the library loads none, and keeps a
#           host's own choice of Qt's frames; the game keeps Qt's frames,
#           as weston draws none, and has Qt draw them through its own
#           integration: it loads none either;
#   sway    inside sway_session.sh: sway draws the frames, so the game loads
#           none and its window has sway's frame; a player's own choice of
#           Qt's frames stands, and Qt asks the game's own integration.
#
# usage: no_opengl_at_start.sh x11|weston|sway GAME C_HOST LIBRARY LOGS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

display=$1
game=$2
host=$3
library=$4
logs=$5
mkdir -p "$logs"
source "$source_dir/tests/e2e/x11session.sh"
work=$(mktemp -d)
program_pid=
bound_pid=
# Ends the program, and the time bound around it with it.
stop_program() {
  if [[ -n $bound_pid ]]; then
    [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
    kill "$bound_pid" 2>/dev/null || true
    wait "$bound_pid" 2>/dev/null || true
    program_pid=
    bound_pid=
  fi
}
trap 'stop_program; x11_cleanup; rm -rf "$work"' EXIT

gl_implementation='libEGL_mesa|libGLX_mesa|libLLVM|/dri/|libgbm|libwayland-egl|wayland-graphics-integration-client|xcbglintegrations'

own_frames=/libkelvora_frames.so

# The GL implementation files the program has mapped, one a line.
gl_mapped() {
  grep -oE '/[^ ]+$' "/proc/$program_pid/maps" | sort -u | grep -E "$gl_implementation" | grep -vF "$own_frames" || true
}

# Whether the program has the game's own buffer integration mapped: Qt has
# asked it whether it may draw the window frames.
own_frames_mapped() {
  grep -qF "$own_frames" "/proc/$program_pid/maps"
}

# Starts the program that follows, in a home and runtime folder of its own,
# with no sound and no session bus, under a time bound of its own; sets
# bound_pid and program_pid (the program itself, inside the bound). $1
# names its log.
start_program() {
  local name=$1 log=$logs/$1.log
  shift
  rm -rf "$work/home" && mkdir -p "$work/home/config" "$work/home/runtime"
  chmod 700 "$work/home/runtime"
  (
    cd "$work/home"
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config SDL_AUDIODRIVER=dummy LANG=C.UTF-8
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    [[ $display != x11 ]] || export XDG_RUNTIME_DIR=$work/home/runtime
    exec timeout 120 "$@"
  ) >"$log" 2>&1 &
  bound_pid=$!
  local children=/proc/$bound_pid/task/$bound_pid/children
  await 30 grep -q . "$children" || fail "$name did not start (see $log)"
  program_pid=$(awk '{ print $1 }' "$children")
}

# Qt's image format plugins the program has mapped, one a line.
image_plugins_mapped() {
  grep -oE '/[^ ]+$' "/proc/$program_pid/maps" | sort -u | grep -E '/imageformats/' || true
}

expect_no_gl() {
  local mapped
  mapped=$(gl_mapped)
  [[ -z $mapped ]] || fail "$1 mapped a GL implementation: $(tr '\n' ' ' <<<"$mapped")"
  note "$1: no GL implementation mapped"
}

# --- on weston ----------------------------------------------------------------
if [[ $display == weston ]]; then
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
  # weston draws no frames: Qt draws them, and asks the game's own
  # integration first.
  expect_no_gl "the game on weston"
  own_frames_mapped || fail "the game left out Qt's window frames on a compositor that draws none"
  note "the game keeps Qt's frames on weston, drawn without OpenGL"
  stop_program
  echo "PASS"
  exit 0
fi

# --- on sway ------------------------------------------------------------------
if [[ $display == sway ]]; then
  # sway's tree holds a window of the game's title, framed by sway: in the
  # tree's print, a node's border comes before its name.
  framed_by_sway() {
    swaymsg -t get_tree 2>/dev/null |
      awk '/"border":/ { border = $2 } /"name": "Бурунец"/ && border == "\"normal\"," { found = 1 } END { exit !found }'
  }

  start_program game-sway "$game"
  await 60 framed_by_sway || fail "the game's window did not show on sway with sway's frame"
  expect_no_gl "the game on sway"
  stop_program

  start_program game-sway-frames env QT_WAYLAND_DISABLE_WINDOWDECORATION=0 "$game"
  await 60 framed_by_sway || fail "the game's window did not show on sway"
  own_frames_mapped || fail "the player's QT_WAYLAND_DISABLE_WINDOWDECORATION=0 was not kept"
  expect_no_gl "the game on sway, asking for Qt's frames"
  note "the game keeps the player's choice of Qt's frames"
  stop_program
  echo "PASS"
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
mapped=$(image_plugins_mapped)
[[ -z $mapped ]] || fail "the game loaded image format plugins at start: $(tr '\n' ' ' <<<"$mapped")"
note "the game on X11: no image format plugin mapped"
stop_program
echo "PASS"
