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
#                     [--library LIBVESTEL | --alone] [--composited]
#   --library     the message library the program must load for its messages
#   --alone       copy the program alone into an empty folder, so it finds no
#                 library and shows its messages in the plain message box
#   --composited  run a compositing manager (xcompmgr) on the display
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11session.sh"
source "$here/playerinput.sh"

program=
library=
alone=false
composited=false
shots=
while [[ $# -gt 0 ]]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --library) library=$2; shift 2 ;;
    --alone) alone=true; shift ;;
    --composited) composited=true; shift ;;
    --shots) shots=$2; shift 2 ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -x $program && -n $shots ]] || fail "usage: play_game.sh --program KELVORA --shots FOLDER [--library FILE | --alone]"
$alone || [[ -f $library ]] || fail "no library $library"
for tool in Xvfb openbox setxkbmap xdotool xwininfo xprop xdpyinfo import convert compare identify iconv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests)"
done

start_scenario_folders

if $alone; then
  mkdir "$work/alone"
  cp "$program" "$work/alone/kelvora"
  program=$work/alone/kelvora
else
  library=$(realpath "$library")
fi
program=$(realpath "$program")

typed_name="иван грозный"
shown_name="ИВАН ГРОЗНЫЙ"
level=4
level_caption="Нептун"
level_index=3

# --- checks on screenshots ----------------------------------------------------
# The grid: every inner line a broken white line over the sea, the edges and
# the middle of the cells free of it.
check_grid() {
  local shot=$1 side=$2
  crop "$shot" "$(board_area "$side")" "$work/board.png"
  local on_line in_cell edge
  for i in 1 5 9; do
    on_line=$(count_colour "$work/board.png" "200x1+0+$((20 * i))" "#FFFFFF")
    ((on_line >= 60 && on_line <= 140)) || fail "$side board: $on_line white dots on grid row $i"
    on_line=$(count_colour "$work/board.png" "1x200+$((20 * i))+0" "#FFFFFF")
    ((on_line >= 60 && on_line <= 140)) || fail "$side board: $on_line white dots on grid column $i"
    in_cell=$(count_colour "$work/board.png" "200x1+0+$((20 * i - 10))" "#FFFFFF")
    ((in_cell <= 9)) || fail "$side board: $in_cell white pixels in the middle of cell row $i"
  done
  edge=$(count_colour "$work/board.png" "200x1+0+0" "#FFFFFF")
  ((edge == 0)) || fail "$side board: the grid is drawn along the top edge"
}

# The hatch of the message window, in screenshot $1 of the window at $2,$3:
# every pixel whose window coordinates add up to an even number is the pen's
# blue, and none of the others is.
hatched() {
  local shot=$1 wx=$2 wy=$3
  local bx=30 by=124 bw=60 bh=12
  convert "$shot" -crop "${bw}x${bh}+$((wx + bx))+$((wy + by))" -depth 8 txt:- |
    awk -v bx=$bx -v by=$by '
      NR > 1 { split($1, at, /[,:]/); x = at[1] + bx; y = at[2] + by; even = (x + y) % 2 == 0
               if (even && $3 != "#0000FF") { print "pen pixel " x "," y " is " $3; bad = 1; exit }
               if (!even && $3 == "#0000FF") { print "pixel " x "," y " between the lines is blue"; bad = 1; exit } }
      END { exit bad }' >"$work/hatch.txt"
}

# The hatch is drawn when the window becomes active, a moment after it shows.
hatched_now() {
  screenshot "$shots/message.png" && hatched "$shots/message.png" "$@"
}

check_library_use() {
  local maps="/proc/$game_pid/maps"
  if $alone; then
    ! grep -q libvestel "$maps" || fail "a message library is loaded: $(grep libvestel "$maps" | head -n 1)"
  else
    grep -qF "$library" "$maps" || fail "$library is not loaded while its window shows"
  fi
}

# The 72-byte record of a game: the name (its length, then 50 bytes of
# Windows-1251), a filler, wins, losses, the computer's score summed over
# won games, shots, the level, three fillers.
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
! $composited || x11_start_compositor "$shots"
start_game
note "main window at $MX,$MY, client area at $CX,$CY"

clean=$work/start.miff
screenshot "$clean"
keep_picture "$clean" start.png
check_grid "$clean" left
check_grid "$clean" right
note_start_button_hidden

note "level and name"
choose_level $level "$level_caption"
new_game "$typed_name" "Бурунец,$level_caption $shown_name"

note "placing the fleet"
place_fleet
screenshot "$shots/fleet.png"
for ship in "${fleet[@]}"; do
  ship_drawn "$shots/fleet.png" $ship || fail "a ship is gone from the board: $ship"
done

note "the game"
start_playing
fired=0
game_over=false
for row in $(seq 1 10); do
  for col in $(seq 1 10); do
    if ! fire_at "$col" "$row"; then
      game_over=true
      break 2
    fi
    fired=$((fired + 1))
  done
done
$game_over || fail "the game did not end after a shot at every cell"
message=$(message_window 30) || fail "no message at the end of the game"
note "game over after $fired shots"
check_library_use
window_geometry "$message"
screenshot "$shots/message.png"
$alone || await 10 hatched_now "$WX" "$WY" || fail "the message window shows no hatch: $(cat "$work/hatch.txt") (see $shots/message.png)"
close_message "$message"
close_hall_of_fame hall-of-fame.png
cp "$work/play/Wavlorn.dat" "$work/after-first-game.dat" || fail "the lost game was not recorded"

note "a second game, stopped"
new_game "" "Бурунец,$level_caption $shown_name"
screenshot "$shots/second-game.png"
# "Остановить игру", the last item but one of "Файл", ends the placement:
# "Начать игру" comes at once, with the fleet not placed.
menu_keys $file_menu_x Up Up Return
start_playing
menu_keys $file_menu_x Up Up Return
message=$(message_window 30) || fail "no message after \"Остановить игру\""
screenshot "$shots/stopped.png"
close_message "$message"
close_hall_of_fame hall-of-fame-stopped.png
cmp -s "$work/play/Wavlorn.dat" "$work/after-first-game.dat" || fail "the stopped game changed the results file"

note "leaving"
leave_game
check_results_file "$fired"

echo "PASS: $fired shots; screenshots in $shots"
