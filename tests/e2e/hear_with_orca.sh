#!/usr/bin/env bash
# A game of kelvora heard through the real screen reader: Orca on a session
# bus and an accessibility bus of the test's own, the game on an X server of
# its own, driven by xdotool key alone. The player knows only what Orca
# says: each spoken line is read back from Orca's debug log.
#
# At "Юнга" the fleet is placed by keys; one drop is refused and the ship
# then turned by Space. The shots go row by row; after a hit the player
# fires round the hit cell until the ship sinks. Once a miss, a hit, a sink,
# the player's score and a hit of the computer's on the player's ship have
# been heard, the game is stopped from the menu, and the end message must
# be heard too. Every line spoken is kept in FOLDER/spoken.txt.
#
# Skips (status 77) when Orca or the accessibility bus is missing or Orca
# does not start.
#
# usage: hear_with_orca.sh --program KELVORA --library LIBVESTEL --shots FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11session.sh"
source "$here/playerinput.sh"
source "$here/a11ysession.sh"

program=
library=
alone=false
shots=
while [[ $# -gt 0 ]]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --library) library=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -x $program && -f $library && -n $shots ]] ||
  fail "usage: hear_with_orca.sh --program KELVORA --library FILE --shots FOLDER"
for tool in Xvfb openbox setxkbmap xdotool xwininfo xprop xdpyinfo dbus-send; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests)"
done
a11y_require

start_scenario_folders
# Orca ends first, while the buses still run; its lines stay in
# $shots/spoken.txt.
cleanup() {
  a11y_stop
  x11_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
program=$(realpath "$program")
keys_delay=150

# Fails, saying what Orca did not say and the last lines it did.
fail_unheard() {
  echo "the last lines Orca spoke:" >&2
  spoken_lines | tail -n 20 | sed 's/^/  /' >&2
  # Qt hands each key to the reader and waits 100 ms for its answer; past
  # that it delivers the key itself and says so in the game's log.
  echo "keys the reader did not answer in time: $(grep -c 'keyEventError' "$shots/kelvora.log" 2>/dev/null)" >&2
  fail "Orca did not say \"$1\" (see $shots/spoken.txt)"
}

# Fails unless Orca speaks a line holding $2 within $1 seconds.
expect_heard() {
  await_heard "$1" "$2" || fail_unheard "$2"
}

# More lines holding $1 than $2.
heard_more() {
  (($(times_heard "$1") > $2))
}

# The keys after $1, then a new line holding $1 within twenty seconds.
keys_then_heard() {
  local line=$1 before
  shift
  before=$(times_heard "$line")
  xdotool key --delay $keys_delay "$@"
  await 20 heard_more "$line" "$before" || fail_unheard "$line"
}

cell_name() {
  local letters=(А Б В Г Д Е Ж З И К)
  echo "${letters[$1 - 1]}-$2"
}

# The focus cells of the two boards, column and row: the ghost's first cell
# on the left one, the cell aimed at on the right.
left_at=(1 1)
right_at=(1 1)

# The arrows from cell $1,$2 to cell $3,$4.
keys_between() {
  local keys=() dc=$(($3 - $1)) dr=$(($4 - $2))
  for ((i = 0; i < dc; i++)); do keys+=(Right); done
  for ((i = 0; i > dc; i--)); do keys+=(Left); done
  for ((i = 0; i < dr; i++)); do keys+=(Down); done
  for ((i = 0; i > dr; i--)); do keys+=(Up); done
  echo "${keys[@]}"
}

ship_of() {
  local of=("" "из одной клетки" "из двух клеток" "из трёх клеток" "из четырёх клеток")
  echo "${of[$1]}"
}

# Space on the size button that has the keyboard takes its ship of length
# $1, which comes to the left board's focus cell, moved up onto the board.
take_ship() {
  left_at[1]=$((left_at[1] < 11 - $1 ? left_at[1] : 11 - $1))
  keys_then_heard "Корабль $(ship_of "$1")" space
}

# The ship taken goes to its first cell $2,$3, v(ertical) or h(orizontal,
# turned by R), and Enter drops it there.
place_ship() {
  local length=$1 col=$2 row=$3 way=$4 keys placed first last
  first=$(cell_name "$col" "$row")
  if [[ $way == h ]]; then last=$(cell_name $((col + length - 1)) "$row"); else last=$(cell_name "$col" $((row + length - 1))); fi
  ((length == 1)) && placed="Корабль поставлен: $first" || placed="Корабль поставлен: $first — $last"
  read -r -a keys < <(keys_between "${left_at[@]}" "$col" "$row")
  [[ $way == h ]] && keys+=(Cyrillic_ka) # R
  left_at=("$col" "$row")
  keys_then_heard "$placed" "${keys[@]}" Return
}

# The outcome of the shot at $1 ("Д-5: мимо"), once heard. The cells round
# a sunk ship show as fired at, and a shot there is no shot.
shot_outcome() {
  local line
  line=$(spoken_lines | grep -oE -- "$1: (мимо|попадание|корабль потоплен|сюда уже стреляли)" | tail -n 1 || true)
  echo "${line#*: }"
}

shot_heard() {
  [[ -n $(shot_outcome "$1") ]]
}

# One shot at cell $1,$2; sets outcome. False when the game ended instead.
fire() {
  local col=$1 row=$2 name turns keys
  name=$(cell_name "$col" "$row")
  read -r -a keys < <(keys_between "${right_at[@]}" "$col" "$row")
  right_at=("$col" "$row")
  turns=$(times_heard "Ваш ход")
  xdotool key --delay $keys_delay "${keys[@]}" Return
  await 30 shot_heard "$name" ||
    fail_unheard "$name: …"
  outcome=$(shot_outcome "$name")
  fired["$col,$row"]=1
  [[ $outcome == мимо ]] || return 0
  # The computer's turn, until the player's comes back or the game ends.
  await 120 turn_or_end "$turns" || fail "the player's turn did not come back after the miss at $name"
  heard_more "Ваш ход" "$turns"
}

# The message of a lost or a won game.
heard_end() {
  heard "Ваша подводная лодка погибла в неравном воздушном бою!" || heard "Ты победил, морячок...."
}

# The player's turn has come back ("Ваш ход" more than $1 times), or the
# game's message is up.
turn_or_end() {
  heard_more "Ваш ход" "$1" || [[ -n $(message_window) ]]
}

all_heard() {
  heard ": мимо" && heard ": попадание" && heard ": корабль потоплен" && heard "Ваш счёт: " &&
    heard ", ваш корабль потоплен" && heard "Счёт противника: "
}

# Fires row by row; after a hit, round the hit cells until the ship sinks.
declare -A fired=()
hunt=()
play_by_ear() {
  local col row next c r
  for ((shot = 0; shot < 100; shot++)); do
    all_heard && return 0
    next=
    while ((${#hunt[@]} > 0)); do
      next=${hunt[0]}
      hunt=("${hunt[@]:1}")
      [[ -z ${fired[$next]:-} ]] && break
      next=
    done
    if [[ -z $next ]]; then
      for ((i = 1; i <= 100; i++)); do
        c=$(((i - 1) % 10 + 1))
        r=$(((i - 1) / 10 + 1))
        [[ -z ${fired[$c,$r]:-} ]] && { next="$c,$r"; break; }
      done
    fi
    [[ -n $next ]] || return 0
    col=${next%,*}
    row=${next#*,}
    fire "$col" "$row" || return 0
    case $outcome in
      попадание)
        for step in "1 0" "-1 0" "0 1" "0 -1"; do
          read -r dc dr <<<"$step"
          c=$((col + dc))
          r=$((row + dr))
          ((c >= 1 && c <= 10 && r >= 1 && r <= 10)) && hunt=("$c,$r" "${hunt[@]}")
        done
        ;;
      "корабль потоплен") hunt=() ;;
    esac
  done
}

# --- the scenario -------------------------------------------------------------
x11_start "$shots"
setxkbmap -layout ru,us || fail "no ru,us keyboard layout"
a11y_start "$shots" "$work/a11y"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
game_bus=$DBUS_SESSION_BUS_ADDRESS
start_game
await_focus "$main" || fail "the main window has no focus"

# Presses the keys $@ and waits for the menu they open: a key sent before
# the menu is up would reach the window beneath it. With a screen reader
# listening, Qt hands every key to it first and takes it back when it
# answers, so a busy reader can let the release of a chord's Alt overtake
# its letter: the chord is pressed one key at a time, and when no menu
# comes, Esc takes back whatever a lone Alt opened and the keys go again.
open_menu_by_key() {
  local before try key
  before=$(windows_of_class kelvora)
  for try in 1 2 3; do
    for key in "$@"; do
      if [[ $key == *+* ]]; then
        xdotool keydown "${key%%+*}" sleep 0.2 key "${key#*+}" sleep 0.2 keyup "${key%%+*}"
      else
        xdotool key "$key" sleep 0.1
      fi
    done
    await 5 menu_opened "$before" && return 0
    xdotool key Escape sleep 1
  done
  fail "$* opened no menu"
}

note "level and name"
# "Опции", "Уровень сложности", "Юнга": each key once its menu is up.
open_menu_by_key alt+Cyrillic_o
open_menu_by_key Down Right
xdotool key Return
expect_heard 10 "Уровень: Юнга"
xdotool key ctrl+Cyrillic_te # N
answer_name_dialog "слух" "Бурунец,Юнга СЛУХ"
await_focus "$main" || fail "the main window has no focus after the name"

note "placing by ear"
xdotool key --delay $keys_delay Tab Tab Tab Tab # "X4"
take_ship 4
place_ship 4 1 10 h
# The next ship comes where the last one went, moved up onto the board; a
# drop there, on the ship of four, is refused, and Space then turns it.
take_ship 3
heard "Корабль из трёх клеток, вертикально, А-8 — А-10" || fail_unheard "Корабль из трёх клеток, вертикально, А-8 — А-10"
keys_then_heard "Сюда нельзя: корабли касаются" Return
keys_then_heard "Корабль из трёх клеток, горизонтально, А-8 — В-8" space
keys_then_heard "Корабль из трёх клеток, вертикально, А-8 — А-10" space
place_ship 3 1 1 v
for ship in "3 3 1 v" "2 1 5 v" "2 3 5 v" "2 5 1 v" "1 1 8 v" "1 3 8 v" "1 5 4 v" "1 5 6 v"; do
  read -r length _ <<<"$ship"
  take_ship "$length"
  place_ship $ship
done
expect_heard 10 "Флот расставлен"

note "the battle by ear"
xdotool key space # "Начать игру"
expect_heard 10 "Ваш ход"
play_by_ear
# "Файл", then "Остановить игру", its first item shown in a game. A Return
# that the busy reader hands back before the menu has the keyboard reaches
# the board instead: the menu is then closed and asked for again.
message=$(message_window) || true
for ((try = 1; try <= 3 && ${#message} == 0; try++)); do
  note "stopping the game"
  open_menu_by_key alt+Cyrillic_ef
  xdotool key Return
  message=$(message_window 15) || xdotool key Escape
done
[[ -n $message ]] || fail "no message at the end of the game"
await 30 heard_end || fail_unheard "the end message"
all_heard || fail "not every kind of line was heard (see $shots/spoken.txt)"
close_message "$message"
hall=$(window_titled "Книга ГЕРОЕВ" 30) || fail "the hall of fame did not open by itself"
await_focus "$hall" || fail "the hall of fame has no focus"
xdotool key space # its "Выход"
await_window_gone "$hall" 10 || fail "Space did not close the hall of fame"
await_focus "$main" || fail "the main window has no focus after the hall of fame"

xdotool key ctrl+Cyrillic_shorti # Q
await 30 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "Ctrl+Q did not end the program"
echo "PASS: a game heard through Orca; its lines in $shots/spoken.txt"
