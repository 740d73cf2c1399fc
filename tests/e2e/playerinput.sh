# Plays kelvora the way a player does, through real input on the X server
# that x11session.sh started. Sourced after x11session.sh; the caller sets
#   program  the kelvora to run
#   work     a scratch folder (the game's current directory is $work/play)
#   shots    where screenshots and the game's log go
#   alone    true when the program runs without its message library
#   scale_percent  the program's scale factor in percent (100 unless set)
#   game_bus       the session bus address the game gets (none unless set)
#   window_class   the class of the program's windows (kelvora unless set)
#   frame_slack    how far off the middle a window's frame may stand, in the
#                  window's own pixels (1 unless set)
#   bus_free       false where what runs the program may start a session
#                  bus itself (true unless set)
# start_game sets game_pid and main, the main window's id.

scale_percent=${scale_percent:-100}
frame_slack=${frame_slack:-1}
window_class=${window_class:-kelvora}
bus_free=${bus_free:-true}

# Screen pixels of a length in the window's own (logical) pixels.
px() {
  echo $((($1 * scale_percent + 50) / 100))
}

# --- the main window, in its own coordinates ----------------------------------
client_height=282             # the window below its menu bar
left_board=(2 2)              # corner of "Ваша база" in the client area
right_board=(211 2)           # corner of "Вражеская территория"
new_game_button=(290 237)     # "Новая Игра"
start_button=(373 237)        # "Начать игру", shown in its place once the fleet is placed
size_button_x=(0 16 42 69 96) # "X1".."X4", by length
size_button_y=238
file_menu_x=33                # "Файл" on the menu bar, measured on a screenshot
options_menu_x=82             # "Опции"
hall_exit_button=(49 271)     # "Выход" of "Книга ГЕРОЕВ"

# A legal fleet: length, column, row, v(ertical) or h(orizontal, turned by a
# right-button press).
fleet=(
  "4 1 10 h"
  "3 1 1 v" "3 3 1 v"
  "2 1 5 v" "2 3 5 v" "2 5 1 v"
  "1 1 8 v" "1 3 8 v" "1 5 4 v" "1 5 6 v"
)

# Makes the folder $shots afresh (as an absolute path) and a scratch folder
# $work; when the scenario ends, everything started on the display is ended
# and the scratch folder goes.
start_scenario_folders() {
  rm -rf "$shots"
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
  work=$(mktemp -d)
  trap 'x11_cleanup; rm -rf "$work"' EXIT
}

# A stand-in for the session bus's launcher, first on the game's PATH: a
# game that has a bus started for it leaves the launcher's arguments in
# $shots/autolaunched.
make_bus_launcher_trap() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho "$*" >>"%s/autolaunched"\nexit 1\n' "$shots" >"$work/bin/dbus-launch"
  chmod +x "$work/bin/dbus-launch"
}

# The player has no session bus, as on CI; the game must not start one.
check_no_bus_autolaunched() {
  ! $bus_free || [[ ! -e $shots/autolaunched ]] || fail "the game had a session bus launched: $(head -n 1 "$shots/autolaunched")"
}

# Starts the game in $work/play with settings of its own and no session
# bus but $game_bus, when the caller sets it, waits for its main window and for the splash over it to go, and
# measures the window. A game whose window never comes has its threads'
# stacks written to the log before the test fails.
start_game() {
  mkdir -p "$work/play" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  make_bus_launcher_trap
  (
    cd "$work/play"
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_STYLE_OVERRIDE
    unset DBUS_SESSION_BUS_ADDRESS
    [[ -z ${game_bus:-} ]] || export DBUS_SESSION_BUS_ADDRESS=$game_bus
    ((scale_percent == 100)) || export QT_SCALE_FACTOR=$(awk -v p="$scale_percent" 'BEGIN { print p / 100 }')
    export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy LANG=C.UTF-8
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" PATH="$work/bin:$PATH"
    exec "$program"
  ) >"$shots/kelvora.log" 2>&1 &
  game_pid=$!
  x11_track "$game_pid"
  main=$(window_titled "Бурунец" 60) || {
    dump_stacks "$game_pid" "$shots/kelvora-stacks.txt"
    fail "the main window did not appear within 60 s (see $shots/kelvora.log and kelvora-stacks.txt)"
  }
  # The splash stands over the middle of the window for its 2.5 seconds.
  await 30 bash -c "[[ -z \$(xdotool search --onlyvisible --name '^FLOGO\$' 2>/dev/null) ]]" ||
    fail "the splash stays up"
  await 5 frame_centred "$main" "$(px "$frame_slack")" 2>/dev/null || frame_centred "$main" "$(px "$frame_slack")" || fail "the main window is not centred"
  check_no_bus_autolaunched
  measure_main_window
}

# Sets MX, MY (the window's corner, where the menu bar begins) and CX, CY
# (the corner of the client area below the menu bar).
measure_main_window() {
  window_geometry "$main"
  MX=$WX
  MY=$WY
  CX=$WX
  CY=$((WY + WH - $(px $client_height)))
}

# Screen point of point $1,$2 of the client area.
client_point() {
  echo $((CX + $(px "$1"))) $((CY + $(px "$2")))
}

# The square of cell $2,$3 of board $1 (left or right), as a crop geometry.
cell_area() {
  local -n corner=${1}_board
  local side
  side=$(px 20)
  echo "${side}x$side+$((CX + $(px $((corner[0] + 20 * ($2 - 1))))))+$((CY + $(px $((corner[1] + 20 * ($3 - 1))))))"
}

# Cell $1,$2 within a picture of one board (board_area).
cell_in_board() {
  local side
  side=$(px 20)
  echo "${side}x$side+$(px $((20 * ($1 - 1))))+$(px $((20 * ($2 - 1))))"
}

board_area() {
  local -n corner=${1}_board
  echo "$(px 200)x$(px 200)+$((CX + $(px "${corner[0]}")))+$((CY + $(px "${corner[1]}")))"
}

start_button_area() {
  echo "$(px 75)x$(px 25)+$((CX + $(px 336)))+$((CY + $(px 225)))"
}

# Opens the menu at $1 on the menu bar, then presses the keys that follow.
# The popup is a window of the program's own; its coming is awaited.
menu_keys() {
  local x=$1
  shift
  local before
  before=$(windows_of_class "$window_class")
  click_at $((MX + $(px "$x"))) $((MY + $(px 9)))
  await 5 menu_opened "$before" || fail "the menu did not open"
  xdotool key --delay 100 "$@"
}

menu_opened() {
  (($(windows_of_class "$window_class") > $1))
}

await_title() {
  await 10 bash -c "[[ \$(xdotool getwindowname $main) == '$1' ]]" ||
    fail "the window title is '$(window_title "$main")', not '$1'"
}

# Level $1 (1 "Юнга" .. 4 "Нептун") from the second item of "Опции",
# "Уровень сложности"; $2 is its caption, which the title then shows.
choose_level() {
  local keys=(Down Down Right)
  for ((i = 1; i < $1; i++)); do keys+=(Down); done
  menu_keys $options_menu_x "${keys[@]}" Return
  await_title "Бурунец,$2 "
}

# Clicks "Новая Игра" and answers the name dialog.
new_game() {
  click_at $(client_point "${new_game_button[@]}")
  answer_name_dialog "$@"
}

# The name dialog: $1 is typed into it, or the name it proposes is taken
# when $1 is empty. $2 is the title expected.
answer_name_dialog() {
  local dialog
  dialog=$(window_titled "Назовитесь" 30) || fail "no name dialog"
  await 5 frame_centred "$dialog" "$(px "$frame_slack")" 2>/dev/null || frame_centred "$dialog" "$(px "$frame_slack")" ||
    fail "the name dialog is not centred"
  await_focus "$dialog" || fail "the name dialog has no focus"
  [[ -z $1 ]] || xdotool type --delay 30 "$1"
  xdotool key Return
  await_window_gone "$dialog" 10 || fail "the name dialog stays open"
  await_title "$2"
}

# A placed ship, as the screenshot $1 shows it: each of its cells differs
# from the clean sea of $clean in at least 60 pixels, and each cell of a
# longer ship shows its olive hull in at least 40. The ship's cells are cut
# out of both pictures in one go and counted cell by cell.
ship_drawn() {
  local shot=$1 length=$2 col=$3 row=$4 way=$5
  local side width height box
  side=$(px 20)
  if [[ $way == h ]]; then width=$((side * length)) height=$side; else width=$side height=$((side * length)); fi
  box="${width}x$height+$(px $((20 * (col - 1))))+$(px $((20 * (row - 1))))"
  convert \( "$shot" -crop "$(board_area left)" +repage -crop "$box" +repage \) \
    \( "$clean" -crop "$(board_area left)" +repage -crop "$box" +repage \) -depth 8 txt:- |
    awk -v side="$side" -v cells="$length" -v way="$way" '
      /^#/ { picture++; next }
      { split($1, at, /[,:]/); cell = int((way == "h" ? at[1] : at[2]) / side)
        if (picture == 1) { drawn[$1] = $3; if ($3 == "#808000") hull[cell]++ }
        else if (drawn[$1] != $3) changed[cell]++ }
      END { for (k = 0; k < cells; k++)
              if (changed[k] < 60 || (cells > 1 && hull[k] < 40)) exit 1 }'
}

ship_drawn_now() {
  screenshot "$work/placing.miff" && ship_drawn "$work/placing.miff" "$@"
}

# Size button, the pointer to the cell (the ghost's corner follows it and
# the drop point lies 10 right of and 5 below that corner), a right-button
# press to turn it, a double-click to drop it. A double-click that did not
# take is tried again.
place_ship() {
  local length=$1 col=$2 row=$3 way=$4
  local x y px py
  click_at $(client_point "${size_button_x[length]}" $size_button_y)
  read -r x y < <(client_point $((left_board[0] + 20 * (col - 1) + 5)) $((left_board[1] + 20 * (row - 1) + 5)))
  xdotool mousemove $((x + 3)) $((y + 3)) mousemove "$x" "$y"
  [[ $way == h ]] && click_at "$x" "$y" 3
  for attempt in 1 2 3; do
    double_click_at "$x" "$y"
    # Away from the fleet: a ghost still shown would follow the pointer
    # there, so what stays at the cell is the ship drawn on the board.
    read -r px py < <(client_point $((left_board[0] + 185)) $((left_board[1] + 5)))
    xdotool mousemove "$px" "$py"
    await 5 ship_drawn_now "$length" "$col" "$row" "$way" && return 0
    xdotool mousemove "$x" "$y"
  done
  keep_picture "$work/placing.miff" placing.png
  fail "the ship of $length at $col,$row was not placed (see $shots/placing.png)"
}

# The whole fleet, ship by ship; $clean must show the empty board.
place_fleet() {
  for ship in "${fleet[@]}"; do
    place_ship $ship
  done
}

start_button_shown() {
  screenshot "$work/now.miff"
  crop "$work/now.miff" "$(start_button_area)" "$work/start-button.png"
  (($(pixels_differing "$work/no-start-button.png" "$work/start-button.png") > 100))
}

start_button_hidden() {
  ! start_button_shown
}

# Remembers how the place of "Начать игру" looks while the button is hidden.
note_start_button_hidden() {
  screenshot "$work/now.miff"
  crop "$work/now.miff" "$(start_button_area)" "$work/no-start-button.png"
}

# Clicks "Начать игру", once it shows, and waits for it to go.
start_playing() {
  await 10 start_button_shown || fail "\"Начать игру\" is not shown"
  click_at $(client_point "${start_button[@]}")
  await 10 start_button_hidden || fail "\"Начать игру\" did not start the game"
}

# The window of the game's message, by its caption: the library's "***", or
# the plain message box's "Бурунец". $1: seconds to wait for it.
message_window() {
  if $alone; then
    window_titled "Бурунец" "${1:-0}"
  else
    window_titled "***" "${1:-0}"
  fi
}

# One shot at cell $1,$2 of the right board, pressed again while it does not
# take (it is not the player's turn yet). True when the shot was fired; false
# when the game's message came instead.
fire_at() {
  local col=$1 row=$2 x y
  screenshot "$work/before.miff"
  crop "$work/before.miff" "$(cell_area right "$col" "$row")" "$work/cell-before.png"
  read -r x y < <(client_point $((right_board[0] + 20 * (col - 1) + 10)) $((right_board[1] + 20 * (row - 1) + 10)))
  for attempt in $(seq 1 15); do
    [[ -n $(message_window) ]] && return 1
    click_at "$x" "$y"
    await_shot "$col" "$row" && return 0
    $message_came && return 1
  done
  keep_picture "$work/after.miff" after.png
  fail "the shot at $col,$row never took (see $shots/after.png)"
}

# Waits up to three seconds for cell $1,$2 of the right board to differ
# from $work/cell-before.png. True when it does; false otherwise, with
# message_came set when the game's message came instead.
await_shot() {
  local col=$1 row=$2
  message_came=false
  for wait in $(seq 1 30); do
    if [[ -n $(message_window) ]]; then
      message_came=true
      return 1
    fi
    screenshot "$work/after.miff"
    crop "$work/after.miff" "$(cell_area right "$col" "$row")" "$work/cell-after.png"
    (($(pixels_differing "$work/cell-before.png" "$work/cell-after.png") > 20)) && return 0
    sleep 0.1
  done
  return 1
}

# Closes the message window $1 with Enter.
close_message() {
  await_focus "$1" || fail "the message window has no focus"
  xdotool key Return
  await_window_gone "$1" 10 || fail "Enter did not close the message"
}

# Waits for the hall of fame, keeps a screenshot of it in $1 and closes it
# with its "Выход".
close_hall_of_fame() {
  local hall
  hall=$(window_titled "Книга ГЕРОЕВ" 30) || fail "the hall of fame did not open by itself"
  await 5 frame_centred "$hall" "$(px "$frame_slack")" 2>/dev/null || frame_centred "$hall" "$(px "$frame_slack")" || fail "the hall of fame is not centred"
  screenshot "$shots/$1"
  window_geometry "$hall"
  click_at $((WX + $(px "${hall_exit_button[0]}"))) $((WY + $(px "${hall_exit_button[1]}")))
  await_window_gone "$hall" 10 || fail "\"Выход\" did not close the hall of fame"
}

# "Выход" from "Файл", its last item; waits for the program to end and
# fails unless it ended well. During a game, "Выход" ends it as a stopped
# game first: its message and the hall of fame are closed on the way.
leave_game() {
  menu_keys $file_menu_x Up Return
  local window
  for ((i = 0; i < 300; i++)); do
    game_running || break
    if window=$(message_window); then
      close_message "$window"
    elif window=$(window_titled "Книга ГЕРОЕВ" 0); then
      close_hall_of_fame hall-of-fame-leaving.png
    fi
    sleep 0.1
  done
  ! game_running || fail "\"Выход\" did not end the program"
  local status=0
  wait "$game_pid" || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with status $status (see $shots/kelvora.log)"
}

game_running() {
  kill -0 "$game_pid" 2>/dev/null
}
