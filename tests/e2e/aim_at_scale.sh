#!/usr/bin/env bash
# The gun sight at a scale factor, as the X server shows it: over the enemy
# board the pointer's hot spot lies on the middle of the drawn sight, to half
# a device pixel, and a shot aimed with the sight 3 pixels inside a cell's
# top-left corner fires at that cell, not at a neighbour. On the way the
# main window and the name dialog must stand centred (playerinput.sh).
#
# usage: aim_at_scale.sh --program KELVORA --probe SIGHTPROBE --scale PERCENT --shots FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11session.sh"
source "$here/playerinput.sh"

program=
probe=
shots=
alone=false
while [[ $# -gt 0 ]]; do
  case $1 in
    --program) program=$(realpath "$2"); shift 2 ;;
    --probe) probe=$(realpath "$2"); shift 2 ;;
    --scale) scale_percent=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -x $program && -x $probe && -n $shots ]] ||
  fail "usage: aim_at_scale.sh --program KELVORA --probe SIGHTPROBE --scale PERCENT --shots FOLDER"

start_scenario_folders

# Sets SIGHT to what the probe reports while the pointer is the sight, a
# picture of 32 pixels at the scale: width, height, hot spot, middle.
sight_shown() {
  SIGHT=$("$probe") && [[ $(awk '{ print $1 }' <<<"$SIGHT") -eq $(px 32) ]]
}

x11_start "$shots"
start_game
note "scale $scale_percent %, main window at $MX,$MY"
note_start_button_hidden

note "a game: the fleet placed, then the player's turn"
clean=$work/start.miff
screenshot "$clean"
keep_picture "$clean" start.png
new_game "" "Бурунец,Матрос НЕМО"
place_fleet
start_playing

# The board takes shots now, and shows the sight.
read -r x y < <(client_point $((right_board[0] + 100)) $((right_board[1] + 100)))
xdotool mousemove $((x + 1)) $((y + 1)) mousemove "$x" "$y"
await 5 sight_shown || fail "the pointer over the enemy board is not the sight: ${SIGHT:-nothing}"
read -r width height hot_x hot_y mid_x mid_y <<<"$SIGHT"
note "sight ${width}x$height, hot spot $hot_x,$hot_y, drawn middle $mid_x,$mid_y"
awk -v h="$hot_x" -v m="$mid_x" -v k="$hot_y" -v n="$mid_y" \
  'function off(a, b) { return a + 0.5 - b < 0 ? b - a - 0.5 : a + 0.5 - b }
   BEGIN { exit !(off(h, m) <= 0.5 && off(k, n) <= 0.5) }' ||
  fail "the hot spot $hot_x,$hot_y is not on the sight's middle $mid_x,$mid_y"

# The sight's middle 3 pixels inside the top-left corner of cell 5,5; the
# pointer goes where that puts its hot spot.
col=5 row=5
read -r tx ty < <(client_point $((right_board[0] + 20 * (col - 1) + 3)) $((right_board[1] + 20 * (row - 1) + 3)))
read -r ax ay < <(awk -v tx="$tx" -v ty="$ty" -v h="$hot_x" -v m="$mid_x" -v k="$hot_y" -v n="$mid_y" \
  'function round(v) { return int(v + (v >= 0 ? 0.5 : -0.5)) }
   BEGIN { printf "%d %d\n", round(tx + h + 0.5 - m), round(ty + k + 0.5 - n) }')
screenshot "$work/before.miff"
click_at "$ax" "$ay"
cell_changed() {
  screenshot "$work/shot.miff"
  crop "$work/before.miff" "$(cell_area right "$1" "$2")" "$work/cell-before.png"
  crop "$work/shot.miff" "$(cell_area right "$1" "$2")" "$work/cell-after.png"
  (($(pixels_differing "$work/cell-before.png" "$work/cell-after.png") > 20))
}
await 10 cell_changed $col $row ||
  { keep_picture "$work/shot.miff" shot.png; fail "the shot aimed 3 pixels inside cell $col,$row did not hit it (see $shots/shot.png)"; }
# The explosion spreads over the neighbours for a moment; the mark it
# leaves is in the cell aimed at alone. (The computer's turn that may
# follow a miss fires at the other board.)
neighbours_untouched() {
  local neighbour
  for neighbour in "$((col - 1)) $row" "$col $((row - 1))" "$((col - 1)) $((row - 1))"; do
    ! cell_changed $neighbour || return 1
  done
}
await 10 neighbours_untouched ||
  { keep_picture "$work/shot.miff" shot.png; fail "the shot aimed at cell $col,$row left its mark beside it (see $shots/shot.png)"; }
cell_changed $col $row ||
  { keep_picture "$work/shot.miff" shot.png; fail "the shot aimed 3 pixels inside cell $col,$row did not hit it (see $shots/shot.png)"; }
keep_picture "$work/shot.miff" shot.png

echo "PASS: the sight aims where it is drawn at $scale_percent %; screenshots in $shots"
