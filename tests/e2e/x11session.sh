# Helpers for driving the game on an X server of our own: Xvfb with openbox,
# real input through xdotool, screenshots through ImageMagick. Sourced by the
# scenario scripts; every wait is bounded and everything started here is
# ended by x11_cleanup.

X11_PIDS=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The step the scenario is at, as note last named it.
step="the start"

scenario_start=$EPOCHREALTIME

# Names the step the scenario comes to, with the seconds since it began.
note() {
  step=$*
  awk -v now="$EPOCHREALTIME" -v start="$scenario_start" -v what="$*" \
    'BEGIN { printf "-- %5.1f s  %s\n", now - start, what }'
}

# Fails the scenario, naming its step, when it still runs after $1 seconds:
# well inside the suite's time-out, so a stuck game says where it stuck.
# The watch is a shell of its own that waits on a pipe nobody writes to.
x11_deadline() {
  local seconds=$1 fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  (
    exec 3<>"$fifo"
    rm -f "$fifo"
    read -r -t "$seconds" <&3 || true
    kill -USR1 $$ 2>/dev/null
  ) &
  x11_track $!
  trap 'fail "still at \"$step\" after '"$seconds"' s"' USR1
}

# Retries the command that follows every tenth of a second, for at most $1
# seconds. True as soon as it succeeds.
await() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Every thread's stack of process $1 and of its children, into file $2 and
# onto the test's log: where a program that does not answer stands.
dump_stacks() {
  local pid=$1 file=$2 p
  command -v gdb >/dev/null || { echo "no gdb to show where process $pid stands" >&2; return 0; }
  for p in "$pid" $(pgrep -P "$pid"); do
    echo "=== process $p: $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"
    timeout 60 gdb -p "$p" -batch -nx -ex 'thread apply all bt' 2>&1
  done >"$file"
  cat "$file" >&2
}

x11_cleanup() {
  local pid
  for ((i = ${#X11_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${X11_PIDS[i]}
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${X11_PIDS[@]}"; do
    # A process that ignores the polite signal gets the plain one.
    await 5 bash -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  X11_PIDS=()
}

x11_track() {
  X11_PIDS+=("$1")
}

# Starts Xvfb on a display it finds free itself, then openbox on it, and
# exports DISPLAY. Logs go to folder $1.
x11_start() {
  local logs=$1
  x11_deadline "${E2E_DEADLINE_SECONDS:-180}"
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$logs/xvfb.log" 2>&1 &
  x11_track $!
  local number=
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  [[ -n $number ]] || fail "Xvfb did not start (see $logs/xvfb.log)"
  export DISPLAY=:$number
  await 30 xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"

  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  x11_track $!
  await 30 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
    fail "openbox did not take the display"
  # A Russian keyboard, so that xdotool types Cyrillic with the keyboard's
  # own keys instead of remapping a spare key for every letter, which the
  # program may read before the new mapping reaches it.
  setxkbmap ru || fail "no Russian keyboard layout"
  note "display $DISPLAY with openbox"
}

# A compositing manager (xcompmgr) on the display, so windows with see-through
# pixels show what lies beneath them live. Logs go to folder $1.
x11_start_compositor() {
  xcompmgr >"$1/xcompmgr.log" 2>&1 &
  x11_track $!
  # It owns the compositing selection through a window of its name.
  await 10 bash -c "xdotool search --name '^xcompmgr\$' >/dev/null 2>&1" || fail "xcompmgr did not start"
  note "xcompmgr composites the display"
}

# The id of a visible window whose title is exactly $1, waiting up to $2
# seconds for one to appear (0: only a look).
window_titled() {
  local title=$1 seconds=${2:-30}
  local pattern id
  pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$?+(){}|]/\\&/g')\$"
  if ((seconds > 0)); then
    id=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
  else
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
  fi
  [[ -n $id ]] && echo "$id"
}

# How many windows of class $1 are shown (popup menus are windows too).
windows_of_class() {
  { xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null || true; } | wc -l
}

is_window_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits up to $2 seconds for window $1 to be gone or unmapped.
await_window_gone() {
  await "${2:-30}" bash -c "! xwininfo -id $1 2>/dev/null | grep -q 'Map State: IsViewable'"
}

# The window's title.
window_title() {
  xdotool getwindowname "$1" 2>/dev/null
}

# Sets WX, WY, WW, WH to the window's place on the screen and its size.
# xwininfo, since xdotool adds the frame's offset twice under openbox.
window_geometry() {
  local info
  info=$(xwininfo -id "$1") || fail "no window $1"
  WX=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  WY=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  WW=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  WH=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# True when the frame of window $1, title bar and borders included, stands in
# the middle of the 1280 x 1024 screen, to $2 pixels (1 unless given: a
# scaled program places itself in its own larger pixels); says where it is
# if not.
frame_centred() {
  local extents left right top bottom x y slack=${2:-1}
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  read -r left right top bottom <<<"$extents"
  [[ -n $bottom ]] || { echo "window $1 has no frame extents" >&2; return 1; }
  window_geometry "$1"
  x=$((WX - left + (WW + left + right) / 2))
  y=$((WY - top + (WH + top + bottom) / 2))
  ((x >= 640 - slack && x <= 640 + slack && y >= 512 - slack && y <= 512 + slack)) && return 0
  echo "the middle of the frame of window $1 is at $x,$y" >&2
  return 1
}

# Waits up to $2 seconds for window $1 to have the keyboard focus, and asks
# the window manager for it once on the way.
await_focus() {
  local id=$1 seconds=${2:-10}
  await 2 bash -c "[[ \$(xdotool getwindowfocus 2>/dev/null) == $id ]]" && return 0
  xdotool windowactivate "$id" 2>/dev/null || true
  await "$seconds" bash -c "[[ \$(xdotool getwindowfocus 2>/dev/null) == $id ]]"
}

# Real input: a click of button $3 (1 left, 3 right) at screen point $1,$2.
# The pointer comes in from one pixel away, so the target sees a move.
click_at() {
  xdotool mousemove $(($1 - 1)) $(($2 - 1)) mousemove "$1" "$2" click "${3:-1}"
}

double_click_at() {
  xdotool mousemove $(($1 - 1)) $(($2 - 1)) mousemove "$1" "$2" click --repeat 2 --delay 80 1
}

# The whole screen into file $1. Pictures that only the scenario reads go
# to .miff files, which are written and read many times faster than PNG;
# keep_picture turns one into a PNG among the screenshots.
screenshot() {
  import -window root "$1"
}

# Picture $1 as PNG file $2 of the screenshots folder.
keep_picture() {
  convert "$1" "$shots/$2"
}

# Part of picture $1 (WxH+X+Y in $2) into file $3.
crop() {
  convert "$1" -crop "$2" +repage "$3"
}

# The colour of one pixel of picture $1, as #RRGGBB.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { print $3 }'
}

# How many pixels of the block WxH+X+Y ($2) of picture $1 have colour $3.
count_colour() {
  convert "$1" -crop "$2" -depth 8 txt:- | awk -v c="$3" 'NR > 1 && $3 == c { n++ } END { print n + 0 }'
}

# How many pixels differ between two pictures of the same size.
pixels_differing() {
  { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ print int($1) }'
}
