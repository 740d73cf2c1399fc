#!/usr/bin/env bash
# The library under a plain C host on a real X server of its own (Xvfb, no
# window manager): the window appears centred, hatched over what lay beneath
# it, in both looks, and Enter closes it; without any display, or with one
# that does not answer, the call returns at once. With --composited a
# compositing manager (xcompmgr) runs on the server, and the pixels between
# the hatch lines must show the live screen: they follow when what lies
# beneath changes.
#
# usage: c_host_on_display.sh C_HOST LIBRARY OUTPUT_FOLDER [--composited]
set -euo pipefail

host=$1
library=$2
out=$3
composited=false
[[ ${4:-} == --composited ]] && composited=true
mkdir -p "$out"
work=$(mktemp -d)
xvfb=
compositor=
backdrop=
display=
host_pid=

cleanup() {
  if [[ -n $host_pid ]]; then
    kill "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
  fi
  if [[ -n $backdrop ]]; then
    kill "$backdrop" 2>/dev/null || true
    wait "$backdrop" 2>/dev/null || true
  fi
  if [[ -n $compositor ]]; then
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
  fi
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
await() {
  local tries=$1
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Runs the host with the settings file holding $1 (empty: no file) and the
# environment that follows; sets host_pid.
start_host() {
  local modern=$1
  shift
  rm -rf "$work/config"
  mkdir -p "$work/config/QULM"
  [[ -n $modern ]] && printf '[General]\nModern=%s\n' "$modern" >"$work/config/QULM/Tulvo.conf"
  # No session bus, as on CI: the library must not have one started.
  env -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 "$@" "$host" "$library" &
  host_pid=$!
}

# Waits a bounded time for the host to end and checks that it ended well.
expect_clean_exit() {
  await 100 bash -c "! kill -0 $host_pid 2>/dev/null" || {
    fail "$1: the host is still running"
  }
  local status=0
  wait "$host_pid" || status=$?
  host_pid=
  [[ $status -eq 0 ]] || fail "$1: the host exited with $status"
}

# The colour of one pixel of a picture, as #RRGGBB.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { print $3 }'
}

# Compares a block of the screen with the hatch it should show: pixels of
# the window at (wx + x, wy + y) with x + y even are the pen's blue, the
# others what the screen showed before the window came.
check_hatch() {
  local shot=$1 before=$2 left=$3 top=$4 width=$5 height=$6 parity=$7
  local crop="${width}x${height}+${left}+${top}"
  paste -d' ' \
    <(convert "$shot" -crop "$crop" -depth 8 txt:- | awk 'NR > 1 { print $1, $3 }') \
    <(convert "$before" -crop "$crop" -depth 8 txt:- | awk 'NR > 1 { print $3 }') |
    awk -v parity="$parity" '
      { split($1, at, /[,:]/); even = (at[1] + at[2] + parity) % 2 == 0
        want = even ? "#0000FF" : $3
        if ($2 != want) { print "pixel " at[1] "," at[2] " of the block is " $2 ", not " want; bad = 1; exit } }
      END { exit bad }'
}

# Checks that a block of the screen is as it was before the window came.
check_untouched() {
  local crop="${5}x${6}+${3}+${4}"
  cmp -s <(convert "$1" -crop "$crop" -depth 8 txt:- | tail -n +2) \
         <(convert "$2" -crop "$crop" -depth 8 txt:- | tail -n +2)
}

# --- no display at all: the call returns without a window ---------------
start_host "" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
expect_clean_exit "without a display"

# --- displays that do not answer, platforms that do not exist: the same ----
silent=
for n in $(seq 900 999); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] || { silent=:$n; break; }
done
for setting in "DISPLAY=$silent" "DISPLAY=$silent QT_QPA_PLATFORM=xcb" "QT_QPA_PLATFORM=nonsense" \
               "WAYLAND_DISPLAY=bogus" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=bogus"; do
  # shellcheck disable=SC2086 # each setting is a list of words
  start_host "" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $setting
  expect_clean_exit "with $setting"
done

# --- a display of our own -------------------------------------------------
for n in $(seq 140 239); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  # Another test may take the same number at the same moment: the server
  # whose process id is in the lock file won it, the other one exits.
  for ((i = 0; i < 100; i++)); do
    kill -0 "$xvfb" 2>/dev/null || break
    if xdpyinfo -display ":$n" >/dev/null 2>&1 &&
       [[ $(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null) == "$xvfb" ]]; then
      display=:$n
      break
    fi
    sleep 0.1
  done
  [[ -n $display ]] && break
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
[[ -n $display ]] || fail "no free display for Xvfb"
export DISPLAY=$display
if $composited; then
  xcompmgr >"$out/xcompmgr.log" 2>&1 &
  compositor=$!
  # It owns the compositing selection through a window of its name.
  await 100 bash -c "xdotool search --name '^xcompmgr\$' >/dev/null 2>&1" || fail "xcompmgr did not start"
fi
# A window of random pixels over the whole screen, so that only a message
# window that shows what lay beneath it passes.
convert -size 1280x1024 -seed 7 xc: +noise Random "$work/backdrop.png"
show_backdrop() {
  display -title vestel-backdrop -geometry +0+0 -borderwidth 0 "$work/backdrop.png" &
  backdrop=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^vestel-backdrop$' >/dev/null || fail "no backdrop window"
  # Shown is not yet drawn, on a busy machine: the screen must have come to
  # rest before any screenshot is held against it.
  rm -f "$work/screen-before.miff"
  await 100 screen_at_rest || fail "the screen does not come to rest under the backdrop"
}
# Two screenshots, a moment apart, alike.
screen_at_rest() {
  [[ -f $work/screen-before.miff ]] || import -window root "$work/screen-before.miff"
  import -window root "$work/screen.miff" || return 1
  local differing
  differing=$(compare -metric AE "$work/screen.miff" "$work/screen-before.miff" null: 2>&1 || true)
  mv "$work/screen.miff" "$work/screen-before.miff"
  [[ $differing == 0 ]]
}
remove_backdrop() {
  kill "$backdrop"
  wait "$backdrop" 2>/dev/null || true
  backdrop=
}
show_backdrop

# Between the hatch lines of the block in shot $1 of the window at $2,$3,
# the screen shows the colour of its corner, far from the window.
shows_screen_corner() {
  local corner
  corner=$(pixel "$1" 5 5)
  convert "$1" -crop "${6}x${7}+$(($2 + $4))+$(($3 + $5))" -depth 8 txt:- |
    awk -v bx="$4" -v by="$5" -v corner="$corner" '
      NR > 1 { split($1, at, /[,:]/); odd = (at[1] + at[2] + bx + by) % 2 == 1
               if (odd && $3 != corner) { bad = 1; exit } }
      END { exit bad }'
}

# look name, settings value, window size, block to check (window coordinates)
while read -r look modern width height bx by bw bh; do
  [[ $modern == - ]] && modern=
  before="$out/vestel-$look-before.png"
  shot="$out/vestel-$look.png"
  import -window root "$before"

  start_host "$modern" QT_QPA_PLATFORM=xcb
  wid=$(timeout 30 xdotool search --sync --name '^\*\*\*$' | head -n 1) || fail "$look: no window appeared"

  # The hatch comes with the window's activation, a moment after it maps.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [[ $X -eq $((1280 / 2 - width / 2)) && $Y -eq $((1024 / 2 - height / 2)) ]] ||
    fail "$look: window at $X,$Y, not centred"
  [[ $WIDTH -eq $width && $HEIGHT -eq $height ]] || fail "$look: window is ${WIDTH}x$HEIGHT"
  hatched() {
    import -window root "$shot" && [[ $(pixel "$shot" $((X + bx + (bx + by) % 2)) $((Y + by))) == "#0000FF" ]]
  }
  await 100 hatched || fail "$look: no hatch on the window"

  check_hatch "$shot" "$before" $((X + bx)) $((Y + by)) "$bw" "$bh" $(((bx + by) % 2)) ||
    fail "$look: the hatch is wrong"
  if [[ -n $modern ]]; then
    # Above the outline and left of it, the window is cut away.
    check_untouched "$shot" "$before" "$X" "$Y" "$width" 5 || fail "$look: the top edge is not cut away"
    check_untouched "$shot" "$before" "$X" "$Y" 26 "$height" || fail "$look: the left edge is not cut away"
  fi
  if $composited; then
    # The screen beneath changes: with the backdrop gone the bare screen
    # shows between the lines, not the copy of a grab.
    remove_backdrop
    live="$out/vestel-$look-live.png"
    await 50 bash -c "import -window root '$live' && $(declare -f pixel shows_screen_corner); shows_screen_corner '$live' $X $Y $bx $by $bw $bh" ||
      fail "$look: the pixels between the hatch lines do not follow the screen beneath"
    show_backdrop
  fi

  # The window took the focus itself; the key goes through XTEST, as typed.
  await 50 bash -c "[[ \$(xdotool getwindowfocus) == $wid ]]" || fail "$look: the window has no focus"
  xdotool key Return
  expect_clean_exit "$look"
done <<'EOF'
classic - 427 147 30 116 300 24
modern Yes 477 197 80 134 300 26
EOF

echo "PASS: screenshots in $out"
