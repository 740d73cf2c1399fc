#!/usr/bin/env bash
# A game of kelvora played from the keyboard alone, through xdotool key on
# an X server of its own; the pointer never moves. The keyboard is a
# Russian one with the Latin layout beside it, as a Russian player has, and
# the keys are the ones he presses: the letters come from the Russian
# layout, so the shortcuts are found through the Latin one.
#
# Alt+О opens "Опции", where the level is chosen with the arrows. Ctrl+N
# starts a new game and the name is typed. Tab leads to "X4"; each ship is
# taken with Space, led to its cell with Home, PgUp and the arrows, turned
# with R and dropped with Enter, after which the keyboard is back on the
# next size button. "Начать игру" comes with the keyboard on it and is
# pressed with Space; the cells of the enemy board are fired at in turn, the
# frame led there by the arrows, the shot fired by Enter. The message is
# closed with Enter, the hall of fame with Space on its "Выход".
#
# --game played: F1 opens the help window "Как играть", Esc closes it; the
#   game, at "Нептун", is played out. Ctrl+N then proposes the same name,
#   and three Tabs from "Новая Игра" lead to "X4"; Ctrl+Q during that
#   placement ends the program, and the results file must hold the first
#   game, with its shots.
# --game stopped: the game, at "Юнга", goes over several turns of the
#   computer, the keyboard back on the enemy board after each, and is
#   stopped from the menu by Alt+Ф; it is not recorded. Ctrl+Q then ends
#   the program.
#
# usage: play_by_keys.sh --program KELVORA --library LIBVESTEL --game played|stopped --shots FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11session.sh"
source "$here/playerinput.sh"

program=
library=
alone=false
shots=
game=
while [[ $# -gt 0 ]]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --library) library=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -x $program && -f $library && -n $shots && ($game == played || $game == stopped) ]] ||
  fail "usage: play_by_keys.sh --program KELVORA --library FILE --game played|stopped --shots FOLDER"
for tool in Xvfb openbox setxkbmap xdotool xwininfo xprop xdpyinfo import convert compare identify iconv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests)"
done

rm -rf "$shots"
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d)
cleanup() {
  x11_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
program=$(realpath "$program")

typed_name="клава"
shown_name="КЛАВА"
level_caption="Нептун"
level_index=3
keys_delay=20

# The frame of the focus cell: a yellow line inside the cell.
frame_colour="#FFFF00"

# Cell $1,$2 of the right board shows the focus frame in screenshot $3.
framed() {
  (($(count_colour "$3" "$(cell_area right "$1" "$2")" "$frame_colour") >= 40))
}

# Home and PgUp to the corner of the board, then the arrows to cell $1,$2.
keys_to_cell() {
  local keys=(Home Prior)
  for ((i = 1; i < $1; i++)); do keys+=(Right); done
  for ((i = 1; i < $2; i++)); do keys+=(Down); done
  echo "${keys[@]}"
}

# Space takes the ship of the size button that has the keyboard; it goes to
# its cell, R turns it, Enter drops it.
place_ship_by_keys() {
  local length=$1 col=$2 row=$3 way=$4
  local keys
  read -r -a keys < <(keys_to_cell "$col" "$row")
  [[ $way == h ]] && keys+=(Cyrillic_ka) # R
  xdotool key --delay $keys_delay space "${keys[@]}" Return
  await 5 ship_drawn_now "$length" "$col" "$row" "$way" ||
    { keep_picture "$work/placing.miff" placing.png; fail "the ship of $length at $col,$row was not placed by keys (see $shots/placing.png)"; }
}

# One shot at cell $1,$2: the frame led there, and once it shows (the
# keyboard is on the enemy board, so it is the player's turn), Enter. The
# keys that follow $2 lead there from the cell fired at before; should they
# have come in the computer's turn, the frame is led there from the corner.
# True when the shot was fired; false when the game's message came instead.
fire_by_keys() {
  local col=$1 row=$2
  shift 2
  local keys=("$@")
  for attempt in $(seq 1 100); do
    [[ -n $(message_window) ]] && return 1
    xdotool key --delay $keys_delay "${keys[@]}"
    screenshot "$work/before.miff"
    if framed "$col" "$row" "$work/before.miff"; then
      crop "$work/before.miff" "$(cell_area right "$col" "$row")" "$work/cell-before.png"
      xdotool key Return
      await_shot "$col" "$row" && return 0
      $message_came && return 1
    fi
    read -r -a keys < <(keys_to_cell "$col" "$row")
    sleep 0.2
  done
  keep_picture "$work/before.miff" before.png
  fail "the shot at $col,$row never took (see $shots/before.png)"
}

# The 72-byte record, read back: the name, wins + losses, the shots.
check_results_file() {
  local file="$work/play/Wavlorn.dat" fired=$1
  [[ -f $file ]] || fail "no results file in the current directory"
  cp "$file" "$shots/Wavlorn.dat"
  (($(stat -c %s "$file") == 72)) || fail "the results file holds $(stat -c %s "$file") bytes, not one record"
  local name wins losses shots_kept level
  name=$(dd if="$file" bs=1 skip=1 count=${#shown_name} status=none | iconv -f CP1251 -t UTF-8)
  wins=$(od -An -tu4 -j52 -N4 "$file" | tr -d ' ')
  losses=$(od -An -tu4 -j56 -N4 "$file" | tr -d ' ')
  shots_kept=$(od -An -tu4 -j64 -N4 "$file" | tr -d ' ')
  level=$(od -An -tu1 -j68 -N1 "$file" | tr -d ' ')
  ((level == level_index)) || fail "the record holds level $level, not $level_index"
  [[ $name == "$shown_name" ]] || fail "the record names '$name'"
  ((wins + losses == 1)) || fail "the record holds $wins wins and $losses losses"
  ((shots_kept == fired)) || fail "the record holds $shots_kept shots, not $fired"
}

# Level $1 (1 "Юнга" .. 4 "Нептун"); $2 is the title expected. "Опции"
# opens on "Звук"; below it "Уровень сложности" opens on "Юнга".
choose_level_by_keys() {
  local keys=(alt+Cyrillic_o Down Right)
  for ((i = 1; i < $1; i++)); do keys+=(Down); done
  xdotool key --delay 100 "${keys[@]}" Return
  await_title "$2"
}

# Ctrl+N, then the name dialog answered as by answer_name_dialog.
new_game_by_keys() {
  xdotool key ctrl+Cyrillic_te # N
  answer_name_dialog "$@"
  await_focus "$main" || fail "the main window has no focus after the name"
}

# $1 Tabs lead to "X4"; after each drop the keyboard is on the next ship's
# button by itself.
place_fleet_by_keys() {
  local tabs=()
  for ((i = 0; i < $1; i++)); do tabs+=(Tab); done
  ((${#tabs[@]} == 0)) || xdotool key --delay $keys_delay "${tabs[@]}"
  for ship in "${fleet[@]}"; do
    place_ship_by_keys $ship
  done
}

start_by_keys() {
  await 10 start_button_shown || fail "\"Начать игру\" is not shown"
  xdotool key space
  await 10 start_button_hidden || fail "Space did not start the game"
}

# Fires at the cells row by row, at most $1 shots; sets fired to the shots
# fired and game_over to whether the game's message came.
fire_in_turn() {
  local most=$1 step
  fired=0
  game_over=false
  for row in $(seq 1 10); do
    for col in $(seq 1 10); do
      ((fired < most)) || return 0
      if ((col == 1 && row == 1)); then step=(Home Prior); elif ((col == 1)); then step=(Home Down); else step=(Right); fi
      if ! fire_by_keys "$col" "$row" "${step[@]}"; then
        game_over=true
        return 0
      fi
      fired=$((fired + 1))
      cp "$work/before.miff" "$work/firing.miff" # the frame on the last cell fired at
    done
  done
}

# Enter on the message, Space on the "Выход" of the hall of fame; $1 names
# the screenshots.
close_game_windows_by_keys() {
  local message hall
  message=$(message_window 30) || fail "no message at the end of the game"
  screenshot "$shots/$1-message.png"
  close_message "$message"
  hall=$(window_titled "Книга ГЕРОЕВ" 30) || fail "the hall of fame did not open by itself"
  screenshot "$shots/$1-hall-of-fame.png"
  await_focus "$hall" || fail "the hall of fame has no focus"
  xdotool key space
  await_window_gone "$hall" 10 || fail "Space on \"Выход\" did not close the hall of fame"
  await_focus "$main" || fail "the main window has no focus after the hall of fame"
}

# Ctrl+Q; the program must end well. A message and the hall of fame that
# come on the way (Ctrl+Q during a game) are closed with their keys.
leave_by_keys() {
  xdotool key ctrl+Cyrillic_shorti # Q
  local window
  for ((i = 0; i < 300; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    if window=$(message_window); then
      close_message "$window"
    elif window=$(window_titled "Книга ГЕРОЕВ" 0); then
      await_focus "$window" || fail "the hall of fame has no focus"
      xdotool key space
      await_window_gone "$window" 10 || fail "Space on \"Выход\" did not close the hall of fame"
    fi
    sleep 0.1
  done
  ! kill -0 "$game_pid" 2>/dev/null || fail "Ctrl+Q did not end the program"
  local status=0
  wait "$game_pid" || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with status $status (see $shots/kelvora.log)"
}

# --- the scenario -------------------------------------------------------------
x11_start "$shots"
setxkbmap -layout ru,us || fail "no ru,us keyboard layout"
start_game
note "main window at $MX,$MY, client area at $CX,$CY"
await_focus "$main" || fail "the main window has no focus"
clean=$work/start.miff
screenshot "$clean"
keep_picture "$clean" start.png
note_start_button_hidden

if [[ $game == played ]]; then
  note "help"
  xdotool key F1
  help=$(window_titled "Как играть" 10) || fail "F1 opened no help window"
  screenshot "$shots/help.png"
  xdotool key Escape
  await_window_gone "$help" 10 || fail "Esc did not close the help window"
  await_focus "$main" || fail "the main window has no focus after the help"

  note "a game at $level_caption, played out"
  choose_level_by_keys 4 "Бурунец,$level_caption "
  new_game_by_keys "$typed_name" "Бурунец,$level_caption $shown_name"
  # The keyboard is still on the client area: "X1" .. "X4".
  place_fleet_by_keys 4
  screenshot "$shots/fleet.png"
  start_by_keys
  fire_in_turn 100
  keep_picture "$work/firing.miff" firing.png
  $game_over || fail "the game did not end after a shot at every cell"
  note "game over after $fired shots"
  close_game_windows_by_keys first

  note "the next game, left by Ctrl+Q while placing"
  # "Новая Игра" has the keyboard since the game ended; the name dialog
  # proposes the name, and the keyboard goes on to "X4" in three Tabs.
  new_game_by_keys "" "Бурунец,$level_caption $shown_name"
  xdotool key --delay $keys_delay Tab Tab Tab
  place_ship_by_keys ${fleet[0]}
  leave_by_keys
  check_results_file "$fired"
  echo "PASS: a game of $fired shots by keys; screenshots in $shots"
else
  note "a game at Юнга, stopped"
  choose_level_by_keys 1 "Бурунец,Юнга "
  new_game_by_keys "$typed_name" "Бурунец,Юнга $shown_name"
  place_fleet_by_keys 4
  start_by_keys
  fire_in_turn 8
  keep_picture "$work/firing.miff" firing.png
  $game_over && fail "the game at Юнга ended within 8 shots"
  note "stopping after $fired shots"
  # "Файл" opens on its first item shown: "Остановить игру".
  xdotool key --delay 100 alt+Cyrillic_ef Return
  close_game_windows_by_keys stopped
  [[ ! -e $work/play/Wavlorn.dat ]] || fail "the stopped game was recorded"

  note "leaving"
  leave_by_keys
  [[ ! -e $work/play/Wavlorn.dat ]] || fail "leaving recorded a game"
  echo "PASS: a game stopped after $fired shots, by keys; screenshots in $shots"
fi
