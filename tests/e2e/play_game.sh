#!/usr/bin/env bash
# Two games of kelvora played through real input on an X server of its own.
#
# The first game is played out: a name typed into the name dialog, the level
# "Нептун" chosen from the menu, the whole fleet placed by double-clicks on
# the left board, then shots on the right board until the game is lost; the
# message is closed with Enter and the hall of fame, which opens by itself,
# with its "Выход". The second game is stopped twice with "Остановить игру",
# during the placement and during the player's turn; it shows the loss
# message and is not recorded. "Выход" then ends the program, and the
# results file must hold exactly the first game.
#
# usage: play_game.sh --program KELVORA --shots FOLDER
#                     [--library LIBVESTEL | --alone]
#   --library  the message library the program must load for its messages
#   --alone    copy the program alone into an empty folder, so it finds no
#              library and shows its messages in the plain message box
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11session.sh"

program=
library=
alone=false
shots=
while [[ $# -gt 0 ]]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --library) library=$2; shift 2 ;;
    --alone) alone=true; shift ;;
    --shots) shots=$2; shift 2 ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -x $program && -n $shots ]] || fail "usage: play_game.sh --program KELVORA --shots FOLDER [--library FILE | --alone]"
$alone || [[ -f $library ]] || fail "no library $library"
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo import convert compare iconv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests)"
done

rm -rf "$shots"
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d)
game_pid=
cleanup() {
  x11_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

if $alone; then
  mkdir "$work/alone"
  cp "$program" "$work/alone/kelvora"
  program=$work/alone/kelvora
else
  library=$(realpath "$library")
fi
program=$(realpath "$program")

# --- what the player sees, in the window's own coordinates --------------------
player_name="иван грозный"
shown_name="ИВАН ГРОЗНЫЙ"
level_caption="Нептун"
level_index=3
client_height=282           # the window below its menu bar
left_board=(2 2)            # corner of "Ваша база" in the client area
right_board=(211 2)         # corner of "Вражеская территория"
new_game_button=(290 237)   # "Новая Игра"
start_button=(373 237)      # "Начать игру"
size_button_x=(0 16 42 69 96) # "X1".."X4", by length
size_button_y=238
file_menu_x=33              # "Файл" on the menu bar
options_menu_x=82           # "Опции"
hall_exit_button=(49 271)   # "Выход" of "Книга ГЕРОЕВ"
# The fleet: length, column, row, v(ertical) or h(orizontal).
fleet=(
  "4 1 10 h"
  "3 1 1 v" "3 3 1 v"
  "2 1 5 v" "2 3 5 v" "2 5 1 v"
  "1 1 8 v" "1 3 8 v" "1 5 4 v" "1 5 6 v"
)

# --- the game ---------------------------------------------------------------
start_game() {
  mkdir -p "$work/play" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  (
    cd "$work/play"
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_STYLE_OVERRIDE
    export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy LANG=C.UTF-8 XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    exec "$program"
  ) >"$shots/kelvora.log" 2>&1 &
  game_pid=$!
  x11_track "$game_pid"
}

game_running() {
  kill -0 "$game_pid" 2>/dev/null
}

# Sets MX, MY (the window's corner, where the menu bar begins), CX, CY (the
# client area's corner) from the main window's place on the screen.
measure_main_window() {
  window_geometry "$main"
  MX=$WX
  MY=$WY
  CX=$WX
  CY=$((WY + WH - client_height))
}

# Screen point of window point $1,$2 of the client area.
client_point() {
  echo $((CX + $1)) $((CY + $2))
}

# The square of cell $2,$3 of board $1 (left or right) as a crop geometry.
cell_area() {
  local -n corner=${1}_board
  echo "20x20+$((CX + corner[0] + 20 * ($2 - 1)))+$((CY + corner[1] + 20 * ($3 - 1)))"
}

board_area() {
  local -n corner=${1}_board
  echo "200x200+$((CX + corner[0]))+$((CY + corner[1]))"
}

# Opens the menu at $1 on the menu bar, then presses the keys that follow.
# The popup is a window of the program's own; its coming is awaited.
menu_keys() {
  local x=$1
  shift
  local before
  before=$(windows_of_class kelvora)
  click_at $((MX + x)) $((MY + 9))
  await 5 menu_opened "$before" || fail "the menu did not open"
  xdotool key --delay 100 "$@"
}

menu_opened() {
  (($(windows_of_class kelvora) > $1))
}

await_title() {
  await 10 bash -c "[[ \$(xdotool getwindowname $main) == '$1' ]]" ||
    fail "the window title is '$(window_title "$main")', not '$1'"
}

start_button_area() {
  echo "75x25+$((CX + 336))+$((CY + 225))"
}

start_button_shown() {
  screenshot "$work/now.png"
  crop "$work/now.png" "$(start_button_area)" "$work/start-button.png"
  (($(pixels_differing "$work/no-start-button.png" "$work/start-button.png") > 100))
}

start_button_hidden() {
  ! start_button_shown
}

# --- checks on screenshots ----------------------------------------------------
# The grid: every inner line a broken white line over the sea, the edges and
# the middle of the cells free of it.
check_grid() {
  local shot=$1 side=$2 board
  board=$(board_area "$side")
  crop "$shot" "$board" "$work/board.png"
  local on_line in_cell
  for i in 1 5 9; do
    on_line=$(count_colour "$work/board.png" "200x1+0+$((20 * i))" "#FFFFFF")
    in_cell=$(count_colour "$work/board.png" "200x1+0+$((20 * i - 10))" "#FFFFFF")
    ((on_line >= 60 && on_line <= 140)) || fail "$side board: $on_line white dots on grid row $i"
    ((in_cell <= 9)) || fail "$side board: $in_cell white pixels in the middle of cell row $i"
    on_line=$(count_colour "$work/board.png" "1x200+$((20 * i))+0" "#FFFFFF")
    ((on_line >= 60 && on_line <= 140)) || fail "$side board: $on_line white dots on grid column $i"
  done
  local edge
  edge=$(count_colour "$work/board.png" "200x1+0+0" "#FFFFFF")
  ((edge == 0)) || fail "$side board: the grid is drawn along the top edge"
}

# A placed ship: each of its cells differs from the clean sea, and each cell
# of a longer ship shows its olive hull.
ship_drawn() {
  local shot=$1 length=$2 col=$3 row=$4 way=$5
  local c=$col r=$row
  for ((k = 0; k < length; k++)); do
    crop "$shot" "$(cell_area left "$c" "$r")" "$work/cell.png"
    crop "$clean" "$(cell_area left "$c" "$r")" "$work/clean-cell.png"
    (($(pixels_differing "$work/cell.png" "$work/clean-cell.png") >= 60)) || return 1
    if ((length > 1)); then
      (($(count_colour "$shot" "$(cell_area left "$c" "$r")" "#808000") >= 40)) || return 1
    fi
    if [[ $way == h ]]; then ((++c)); else ((++r)); fi
  done
}

# The hatch of the message window: every pixel whose window coordinates add
# up to an even number is the pen's blue, and none of the others is.
check_hatch() {
  local shot=$1 wx=$2 wy=$3
  local bx=30 by=124 bw=60 bh=12
  convert "$shot" -crop "${bw}x${bh}+$((wx + bx))+$((wy + by))" -depth 8 txt:- |
    awk -v bx=$bx -v by=$by '
      NR > 1 { split($1, at, /[,:]/); even = (at[1] + bx + at[2] + by) % 2 == 0
               if (even && $3 != "#0000FF") { print "pen pixel " at[1] + bx "," at[2] + by " is " $3; bad = 1; exit }
               if (!even && $3 == "#0000FF") { print "pixel " at[1] + bx "," at[2] + by " between the lines is blue"; bad = 1; exit } }
      END { exit bad }' || fail "the message window shows no hatch (see $shot)"
}

# --- steps ------------------------------------------------------------------
choose_level() {
  # "Уровень сложности" is the second item of "Опции"; "Нептун" the fourth
  # of its submenu.
  menu_keys $options_menu_x Down Down Right Down Down Down Return
  await_title "Бурунец,$level_caption "
}

# Clicks "Новая Игра" and answers the name dialog: $1 is typed into it, or
# the name it proposes is taken when $1 is empty.
new_game() {
  click_at $(client_point "${new_game_button[@]}")
  local dialog
  dialog=$(window_titled "Назовитесь" 30) || fail "no name dialog"
  await_focus "$dialog" || fail "the name dialog has no focus"
  [[ -z $1 ]] || xdotool type --delay 30 "$1"
  xdotool key Return
  await_window_gone "$dialog" 10 || fail "the name dialog stays open"
  await_title "Бурунец,$level_caption $shown_name"
}

# Size button, the pointer to the cell (the ghost's corner follows it and
# the drop point lies 10 right and 5 below it), a right-button press to turn
# it, a double-click to drop. A refused or lost double-click is tried again.
place_ship() {
  local length=$1 col=$2 row=$3 way=$4
  local x y
  click_at $(client_point "${size_button_x[length]}" $size_button_y)
  read -r x y < <(client_point $((left_board[0] + 20 * (col - 1) + 5)) $((left_board[1] + 20 * (row - 1) + 5)))
  xdotool mousemove $((x + 3)) $((y + 3)) mousemove "$x" "$y"
  [[ $way == h ]] && click_at "$x" "$y" 3
  for attempt in 1 2 3; do
    double_click_at "$x" "$y"
    # Away from the fleet: a ghost still shown would follow the pointer
    # there, so what stays behind at the cell is the ship drawn on the board.
    read -r px py < <(client_point $((left_board[0] + 185)) $((left_board[1] + 5)))
    xdotool mousemove "$px" "$py"
    if await 5 ship_drawn_now "$length" "$col" "$row" "$way"; then
      return 0
    fi
    xdotool mousemove "$x" "$y"
  done
  fail "the ship of $length at $col,$row was not placed (see $shots/placing.png)"
}

ship_drawn_now() {
  screenshot "$shots/placing.png" && ship_drawn "$shots/placing.png" "$@"
}

# The window of the game's message, by its caption: the library's "***", or
# the plain message box's "Бурунец".
message_caption() {
  if $alone; then echo "Бурунец"; else echo "***"; fi
}

message_window() {
  window_titled "$(message_caption)" "${1:-0}"
}

# One shot at cell $1,$2 of the right board, pressed again while it does not
# take (it is not the player's turn yet). True when the shot was fired; false
# when the game's message came instead.
fire_at() {
  local col=$1 row=$2 x y
  screenshot "$work/before.png"
  crop "$work/before.png" "$(cell_area right "$col" "$row")" "$work/cell-before.png"
  read -r x y < <(client_point $((right_board[0] + 20 * (col - 1) + 10)) $((right_board[1] + 20 * (row - 1) + 10)))
  for attempt in $(seq 1 15); do
    [[ -n $(message_window) ]] && return 1
    click_at "$x" "$y"
    for wait in $(seq 1 30); do
      [[ -n $(message_window) ]] && return 1
      screenshot "$work/after.png"
      crop "$work/after.png" "$(cell_area right "$col" "$row")" "$work/cell-after.png"
      if (($(pixels_differing "$work/cell-before.png" "$work/cell-after.png") > 20)); then
        return 0
      fi
      sleep 0.1
    done
  done
  fail "the shot at $col,$row never took (see $work/after.png)"
}

# Closes the message window $1 with Enter.
close_message() {
  await_focus "$1" || fail "the message window has no focus"
  xdotool key Return
  await_window_gone "$1" 10 || fail "Enter did not close the message"
}

close_hall_of_fame() {
  local hall
  hall=$(window_titled "Книга ГЕРОЕВ" 30) || fail "the hall of fame did not open by itself"
  screenshot "$shots/$1"
  window_geometry "$hall"
  click_at $((WX + hall_exit_button[0])) $((WY + hall_exit_button[1]))
  await_window_gone "$hall" 10 || fail "\"Выход\" did not close the hall of fame"
}

check_library_use() {
  local maps="/proc/$game_pid/maps"
  if $alone; then
    ! grep -q libvestel "$maps" || fail "a message library is loaded: $(grep libvestel "$maps" | head -n 1)"
  else
    grep -qF "$library" "$maps" || fail "$library is not loaded while its window shows"
  fi
}

# The 72-byte record of a game: name (length and 50 bytes of Windows-1251),
# a filler, wins, losses, the computer's score of won games, shots, level,
# three fillers.
le32() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
  printf "\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}

expected_record() {
  local name=$1 level=$2 wins=$3 losses=$4 enemy_hits=$5 fired=$6
  printf '%s' "$name" | iconv -f UTF-8 -t CP1251 >"$work/name.bin"
  local length
  length=$(stat -c %s "$work/name.bin")
  printf "\\x$(printf %02x "$length")"
  cat "$work/name.bin"
  head -c $((50 - length + 1)) /dev/zero
  le32 "$wins"
  le32 "$losses"
  le32 "$enemy_hits"
  le32 "$fired"
  printf "\\x$(printf %02x "$level")"
  head -c 3 /dev/zero
}

check_results_file() {
  local file="$work/play/Wavlorn.dat"
  [[ -f $file ]] || fail "no results file in the current directory"
  cp "$file" "$shots/Wavlorn.dat"
  expected_record "$shown_name" "$level_index" 0 1 0 "$1" >"$work/expected.dat"
  cmp -s "$file" "$work/expected.dat" || {
    echo "results file:" >&2
    od -Ad -tx1 "$file" >&2
    echo "expected:" >&2
    od -Ad -tx1 "$work/expected.dat" >&2
    fail "the results file does not hold the one lost game"
  }
}

# --- the scenario -------------------------------------------------------------
x11_start "$shots"
start_game
main=$(window_titled "Бурунец" 60) || fail "the main window did not appear (see $shots/kelvora.log)"
# The splash stands over the middle of the window for its 2.5 seconds.
await 30 bash -c "[[ -z \$(xdotool search --onlyvisible --name '^FLOGO\$' 2>/dev/null) ]]" ||
  fail "the splash stays up"
measure_main_window
note "main window at $MX,$MY, client area at $CX,$CY"

clean=$shots/start.png
screenshot "$clean"
check_grid "$clean" left
check_grid "$clean" right

note "level and name"
choose_level
new_game "$player_name"

note "placing the fleet"
for ship in "${fleet[@]}"; do
  place_ship $ship
done
screenshot "$shots/fleet.png"
for ship in "${fleet[@]}"; do
  ship_drawn "$shots/fleet.png" $ship || fail "a ship is gone from the board: $ship"
done

note "the game"
click_at $(client_point "${start_button[@]}")
fired=0
done_firing=false
for row in $(seq 1 10); do
  for col in $(seq 1 10); do
    if fire_at "$col" "$row"; then
      fired=$((fired + 1))
    else
      done_firing=true
      break 2
    fi
  done
done
$done_firing || fail "the game did not end after a shot at every cell"
message=$(message_window 30) || fail "no message at the end of the game"
note "game over after $fired shots"
check_library_use
window_geometry "$message"
screenshot "$shots/message.png"
$alone || check_hatch "$shots/message.png" "$WX" "$WY"
close_message "$message"
close_hall_of_fame hall-of-fame.png
cp "$work/play/Wavlorn.dat" "$work/after-first-game.dat" || fail "the lost game was not recorded"

note "a second game, stopped"
new_game ""
screenshot "$shots/second-game.png"
crop "$shots/second-game.png" "$(start_button_area)" "$work/no-start-button.png"
# "Остановить игру" ends the placement: "Начать игру" comes at once.
menu_keys $file_menu_x Up Up Return
await 10 start_button_shown || fail "\"Остановить игру\" did not end the placement"
click_at $(client_point "${start_button[@]}")
await 10 start_button_hidden || fail "\"Начать игру\" did not start the game"
menu_keys $file_menu_x Up Up Return
message=$(message_window 30) || fail "no message after \"Остановить игру\""
screenshot "$shots/stopped.png"
close_message "$message"
close_hall_of_fame hall-of-fame-stopped.png
cmp -s "$work/play/Wavlorn.dat" "$work/after-first-game.dat" || fail "the stopped game changed the results file"

note "leaving"
menu_keys $file_menu_x Up Return
await 30 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "\"Выход\" did not end the program"
status=0
wait "$game_pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status (see $shots/kelvora.log)"
check_results_file "$fired"

echo "PASS: $fired shots; screenshots in $shots"
