#!/usr/bin/env bash
# The program's figures, measured in one run and printed as one table:
# start-up, memory and libraries against a bare Qt main window with one menu
# (the floor every Qt program stands on), processor use while the game waits
# and while it plays, a battle beside a peer game (KDE's KNavalBattle),
# 200 games in a row with the memory they leave,
# the computer's target choice, the random layout, the speaker and the
# results file. Builds the bench preset first (a no-op when it is built).
#
# The real-display figures come from X servers of their own (Xvfb), so the
# machine's display is neither needed nor disturbed.
#
# usage: bench/run-all.sh [launches of the game and of the bare window, default 15]
set -euo pipefail
launches=${1:-15}
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=build/bench

scripts/install-deps.sh --tests --bench --peer
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
logs=$build/bench-logs
rm -rf "$logs"
mkdir -p "$logs"
trap 'rm -rf "$work"' EXIT

step() {
  echo "-- $*" >&2
}

# --- google-benchmark programs, read through their JSON -----------------------
# Each line: benchmark name, field, value.
json_fields() {
  awk '/"name":/ { name = $2; gsub(/[",]/, "", name) }
       /"(real_time|cpu_time|median_us|p99_us|open_MiB|after_MiB)":/ { key = $1; gsub(/[":]/, "", key); value = $2; gsub(/,/, "", value); print name, key, value }' "$1"
}

# Field $3 of benchmark $2 in the fields file $1.
field() {
  awk -v name="$2" -v key="$3" '$1 == name && $2 == key { print $3; found = 1 } END { exit !found }' "$1" ||
    { echo "no $3 of $2 in $1" >&2; exit 1; }
}

fixed() {
  awk -v v="$1" -v d="$2" 'BEGIN { printf "%.*f", d, v }'
}

step "engine: random layout and target choice"
"$build/bench/engine/bench_engine" --benchmark_filter='BM_LayOutRandomFleet|BM_ChooseTarget' \
  --benchmark_format=json >"$logs/engine.json" 2>/dev/null
json_fields "$logs/engine.json" >"$work/engine"
layout_us=$(fixed "$(awk -v ns="$(field "$work/engine" BM_LayOutRandomFleet/repeats:9_median real_time)" 'BEGIN { print ns / 1000 }')" 1)
for level in 0 1 2 3; do
  name=BM_ChooseTarget/level:$level/iterations:100000/manual_time
  choice_median[level]=$(fixed "$(field "$work/engine" "$name" median_us)" 2)
  choice_p99[level]=$(fixed "$(field "$work/engine" "$name" p99_us)" 2)
done

step "speaker: the explosion and an idle sound card"
"$build/bench/sound/bench_sound" --benchmark_filter='ExplosionLength|SilentSoundCard' \
  --benchmark_format=json >"$logs/sound.json" 2>/dev/null
json_fields "$logs/sound.json" >"$work/sound"
explosion_ms=$(fixed "$(field "$work/sound" ExplosionLength/iterations:5/real_time real_time)" 0)
explosion_cpu_ms=$(fixed "$(field "$work/sound" ExplosionLength/iterations:5/real_time cpu_time)" 1)
# Processor time over the real time of a second of silence, in % of a core.
card_share() {
  local name=SilentSoundCard/$1/iterations:3/process_time/real_time
  fixed "$(awk -v cpu="$(field "$work/sound" "$name" cpu_time)" -v real="$(field "$work/sound" "$name" real_time)" \
    'BEGIN { print 100 * cpu / real }')" 2
}
card_open=$(card_share 1)
card_closed=$(card_share 0)

step "results file and hall of fame"
"$build/bench/heroes/bench_heroes" --benchmark_filter='UpdateLastRecord|SyncOneRecord|FillList/1000$|OpenHallOfFame/1000000' \
  --benchmark_format=json >"$logs/heroes.json" 2>/dev/null
json_fields "$logs/heroes.json" >"$work/heroes"
for players in 100 10000 1000000; do
  record_ms[players]=$(fixed "$(field "$work/heroes" "UpdateLastRecord/$players/real_time" real_time)" 2)
done
sync_ms=$(fixed "$(field "$work/heroes" SyncOneRecord/real_time real_time)" 2)
fill_ms=$(fixed "$(field "$work/heroes" FillList/1000 real_time)" 2)
hall_name=OpenHallOfFame/1000000/iterations:3/manual_time
hall_ms=$(fixed "$(field "$work/heroes" "$hall_name" real_time)" 0)
hall_open_mib=$(fixed "$(field "$work/heroes" "$hall_name" open_MiB)" 1)
hall_after_mib=$(fixed "$(field "$work/heroes" "$hall_name" after_MiB)" 1)

step "start-up, memory and libraries against a bare Qt window on X11 and on Wayland, $launches launches each"
bash bench/startup/bench_startup.sh "$build" "$launches" >"$logs/startup.txt" 2>&1
# Fields $2 (the game's median) and $3 (the floor's) of figure $1.
startup_figure() {
  sed -n "s/^$1: *//p" "$logs/startup.txt" | head -n 1 | awk -v n="$2" '{ print $(n - 1) }' | grep . ||
    { echo "no '$1' in $logs/startup.txt" >&2; exit 1; }
}
ratio() {
  fixed "$(awk -v a="$1" -v b="$2" 'BEGIN { print a / b }')" 2
}
shown_ms=$(startup_figure "main window shown, ms" 2)
floor_ms=$(startup_figure "main window shown, ms" 3)
splash_ms=$(startup_figure "splash shown, ms" 2)
painted_ms=$(startup_figure "main window first frame, ms" 2)
floor_painted_ms=$(startup_figure "main window first frame, ms" 3)
splash_painted_ms=$(startup_figure "splash first frame, ms" 2)
idle_rss_kb=$(startup_figure "resident memory, kB" 2)
floor_rss_kb=$(startup_figure "resident memory, kB" 3)
libraries=$(startup_figure "shared libraries" 2)
floor_libraries=$(startup_figure "shared libraries" 3)
wl_painted_ms=$(startup_figure "wayland main window first frame, ms" 2)
wl_floor_painted_ms=$(startup_figure "wayland main window first frame, ms" 3)
wl_splash_painted_ms=$(startup_figure "wayland splash first frame, ms" 2)
wl_rss_kb=$(startup_figure "wayland resident memory, kB" 2)
wl_floor_rss_kb=$(startup_figure "wayland resident memory, kB" 3)
sway_painted_ms=$(startup_figure "sway main window first frame, ms" 2)
sway_floor_painted_ms=$(startup_figure "sway main window first frame, ms" 3)
sway_splash_painted_ms=$(startup_figure "sway splash first frame, ms" 2)
sway_rss_kb=$(startup_figure "sway resident memory, kB" 2)
sway_floor_rss_kb=$(startup_figure "sway resident memory, kB" 3)
wl_frameless_ms=$(startup_figure "wayland main window first frame without Qt's frames, ms" 2)
wl_frameless_rss_kb=$(startup_figure "wayland resident memory without Qt's frames, kB" 2)

step "main window: idle, timers, redraw"
bash bench/window/bench_window.sh "$build" >"$logs/window.txt" 2>&1
window_figure() {
  sed -n "s/^$1: *//p" "$logs/window.txt" | head -n 1 | awk -v n="$2" '{ print $n }' | grep . ||
    { echo "no '$1' in $logs/window.txt" >&2; exit 1; }
}
idle_cpu=$(window_figure "idle window processor use" 1)
timers_cpu=$(window_figure "timers over 20 hit cells per board" 1)
redraw_us=$(window_figure "one redraw pass over 20 hit cells" 2)

step "the game's waits, inside the window"
"$build/bench/gameflow/bench_waits" 5 >"$logs/waits.txt" 2>&1
waits_figure() {
  sed -n "s/^$1: $2/\\1/p" "$logs/waits.txt" | head -n 1 | grep . ||
    { echo "no '$1' in $logs/waits.txt" >&2; exit 1; }
}
grep -q '^platform: xcb' "$logs/waits.txt" || { echo "bench_waits found no X server: $(head -n 1 "$logs/waits.txt")" >&2; exit 1; }
share='\([0-9.]*\) % of one core.*'
reach='a move reaches the board in \([0-9]*\) µs median, \([0-9]*\) µs at 90 %.*/\1 \/ \2'
placement_cpu_inside=$(waits_figure "placement wait" "$share")
shot_cpu_inside=$(waits_figure "player's turn, both timers running" "$share")
placement_reach=$(sed -n "s/^placement wait: $reach/p" "$logs/waits.txt" | head -n 1)
shot_reach=$(sed -n "s/^player's turn, both timers running: $reach/p" "$logs/waits.txt" | head -n 1)
[[ -n $placement_reach && -n $shot_reach ]] || { echo "no move figures in $logs/waits.txt" >&2; exit 1; }

step "a battle of 60 clicks, the game beside KNavalBattle"
bash bench/battle/bench_battle.sh "$build" >"$logs/battle.txt" 2>&1 ||
  { echo "bench_battle.sh failed: $(tail -n 1 "$logs/battle.txt")" >&2; exit 1; }
battle_share() {
  sed -n "s/^battle processor, $1: \([0-9.]*\) % of one core.*/\1/p" "$logs/battle.txt" | grep . ||
    { grep -q "^battle processor, $1: not installed" "$logs/battle.txt" && echo "not installed"; } ||
    { echo "no battle figure of $1 in $logs/battle.txt" >&2; exit 1; }
}
battle_game=$(battle_share kelvora)
battle_peer=$(battle_share knavalbattle)

games=200
step "$games games in a row through the window (about 20 minutes)"
"$build/bin/bench_games" "$games" >"$logs/games.txt" 2>&1 ||
  { echo "bench_games: $(grep -m 1 'hung' "$logs/games.txt" || tail -n 1 "$logs/games.txt")" >&2; exit 1; }
grep -q '^platform: xcb' "$logs/games.txt" || { echo "bench_games found no X server" >&2; exit 1; }
games_memory=$(sed -n 's/^resident memory: \([0-9.]*\) MiB before the first game, \([0-9.]*\) after it, \([0-9.]*\) after the last, \([0-9.]*\) at most.*/\2 → \3 MiB (at most \4)/p' "$logs/games.txt")
games_growth=$(sed -n 's/^growth after the first game: \(-*[0-9.]*\) MiB.*/\1/p' "$logs/games.txt")
games_seconds=$(sed -n 's/^[0-9]* games in \([0-9]*\) s, none hung/\1/p' "$logs/games.txt")
games_heap=$(sed -n 's/^heap in use: \([0-9.]*\) MiB after the first game, \([0-9.]*\) after the last/\1 → \2 MiB/p' "$logs/games.txt")
games_private=$(sed -n 's/^resident parts after the first and the last game: private \([0-9.]*\) → \([0-9.]*\),.*/\1 → \2 MiB/p' "$logs/games.txt")
games_cpu=$(sed -n 's/^processor: \([0-9.]*\) % of one core over the games/\1/p' "$logs/games.txt")
games_heap_halves=$(sed -n 's/^heap in use per game after the first: \(-*[0-9]*\) bytes over the first half of the games, \(-*[0-9]*\) over the second/\1 \/ \2 bytes/p' "$logs/games.txt")
[[ -n $games_memory && -n $games_growth && -n $games_seconds && -n $games_cpu && -n $games_heap && -n $games_private && -n $games_heap_halves ]] || { echo "no figures in $logs/games.txt" >&2; exit 1; }

# --- the waits of a game, through real input --------------------------------
step "the game waiting for the player's placement and for the player's shot"
source "$source_dir/tests/e2e/x11session.sh"
source "$source_dir/tests/e2e/playerinput.sh"
program=$source_dir/$build/bin/kelvora
shots=$logs/game
alone=false
mkdir -p "$shots"
trap 'x11_cleanup; rm -rf "$work"' EXIT

# Processor use of the game over $1 seconds, in % of one core.
game_cpu_over() {
  local hz before after
  hz=$(getconf CLK_TCK)
  before=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
  sleep "$1"
  after=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
  fixed "$(awk -v d=$((after - before)) -v hz="$hz" -v s="$1" 'BEGIN { print 100 * d / hz / s }')" 2
}

resident_kb() {
  awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status"
}

x11_start "$shots" >&2
start_game
clean=$shots/start.png
screenshot "$clean"
note_start_button_hidden
new_game "" "Бурунец,Матрос НЕМО"
sleep 1
placement_cpu=$(game_cpu_over 10)
place_fleet
start_playing
sleep 1
shot_cpu=$(game_cpu_over 10)
game_rss_kb=$(resident_kb)
leave_game
x11_cleanup

# --- the table ----------------------------------------------------------------
mib() {
  fixed "$(awk -v kb="$1" 'BEGIN { print kb / 1024 }')" 1
}

cat <<EOF
| Figure | Measured | Bar |
|---|---|---|
| X11: start-up to the main window's first frame, against a bare Qt window's (medians of $launches) | $(fixed "$painted_ms" 1) / $(fixed "$floor_painted_ms" 1) ms = $(ratio "$painted_ms" "$floor_painted_ms") × | ≤ 1.15 × |
| X11: start-up to the splash's first frame, against the bare window's | $(fixed "$splash_painted_ms" 1) / $(fixed "$floor_painted_ms" 1) ms = $(ratio "$splash_painted_ms" "$floor_painted_ms") × | |
| X11: start-up to the main window shown (mapped), against the bare window | $(fixed "$shown_ms" 1) / $(fixed "$floor_ms" 1) ms = $(ratio "$shown_ms" "$floor_ms") × | ≤ 1.25 × |
| X11: start-up to the splash shown, against the bare window | $(fixed "$splash_ms" 1) / $(fixed "$floor_ms" 1) ms = $(ratio "$splash_ms" "$floor_ms") × | ≤ 1.1 × |
| X11: resident memory, idle main window, against the bare window | $(mib "$idle_rss_kb") / $(mib "$floor_rss_kb") MiB = $(ratio "$idle_rss_kb" "$floor_rss_kb") × | ≤ 1.05 × |
| X11: shared libraries mapped, idle main window, against the bare window | $libraries / $floor_libraries | ≤ $((floor_libraries + 10)) |
| Wayland, sway (draws the frames; the game starts without OpenGL): start-up to the main window's first frame, against the bare window's | $(fixed "$sway_painted_ms" 1) / $(fixed "$sway_floor_painted_ms" 1) ms = $(ratio "$sway_painted_ms" "$sway_floor_painted_ms") × | ≤ 0.6 × |
| sway: start-up to the splash's first frame, against the bare window's | $(fixed "$sway_splash_painted_ms" 1) / $(fixed "$sway_floor_painted_ms" 1) ms = $(ratio "$sway_splash_painted_ms" "$sway_floor_painted_ms") × | |
| sway: resident memory, idle main window, against the bare window | $(mib "$sway_rss_kb") / $(mib "$sway_floor_rss_kb") MiB = $(ratio "$sway_rss_kb" "$sway_floor_rss_kb") × | |
| Wayland, weston (draws no frames; the game keeps Qt's, and OpenGL with them): start-up to the main window's first frame, against the bare window's | $(fixed "$wl_painted_ms" 1) / $(fixed "$wl_floor_painted_ms" 1) ms = $(ratio "$wl_painted_ms" "$wl_floor_painted_ms") × | ≤ 0.6 × |
| weston: start-up to the splash's first frame, against the bare window's | $(fixed "$wl_splash_painted_ms" 1) / $(fixed "$wl_floor_painted_ms" 1) ms = $(ratio "$wl_splash_painted_ms" "$wl_floor_painted_ms") × | |
| weston: resident memory, idle main window, against the bare window | $(mib "$wl_rss_kb") / $(mib "$wl_floor_rss_kb") MiB = $(ratio "$wl_rss_kb" "$wl_floor_rss_kb") × | |
| weston, the game told to leave out Qt's frames (a frameless window, without OpenGL), for comparison: main window's first frame, against the bare window's | $(fixed "$wl_frameless_ms" 1) / $(fixed "$wl_floor_painted_ms" 1) ms = $(ratio "$wl_frameless_ms" "$wl_floor_painted_ms") × | |
| the same: resident memory, against the bare window | $(mib "$wl_frameless_rss_kb") / $(mib "$wl_floor_rss_kb") MiB = $(ratio "$wl_frameless_rss_kb" "$wl_floor_rss_kb") × | |
| resident memory, waiting for the player's shot | $(mib "$game_rss_kb") MiB | |
| processor, idle main window | $idle_cpu % of a core | < 1 % |
| processor, waiting for the player's placement | $placement_cpu_inside % of a core (the program through real input: $placement_cpu %) | < 1 % |
| processor, waiting for the player's shot, both timers on | $shot_cpu_inside % of a core (the program through real input: $shot_cpu %) | < 1 % |
| a pointer move reaching the board, placement wait (median / p90) | $placement_reach µs | at once |
| a pointer move reaching the board, player's turn (median / p90) | $shot_reach µs | at once |
| processor, both timers over 20 hit cells a board | $timers_cpu % of a core | |
| processor during a battle, 60 clicks 0.4 s apart, against KNavalBattle | $battle_game % / $battle_peer % of a core | ≤ 9.2 % (0.15 × 61 %) |
| $games games in a row through the window, at "Нептун": none hung | $games_seconds s, processor $games_cpu % of a core | each ≤ 120 s |
| resident memory after the first and after the last of those games | $games_memory | flat |
| growth of resident memory after the first game, over $((games - 1)) games | $games_growth MiB | flat |
| private resident memory (RssAnon) and heap in use (malloc) after the first and after the last of those games | $games_private; $games_heap | flat |
| growth of the heap in use a game from the second game on, over the first and over the second half of those games | $games_heap_halves | flat |
| one redraw pass over 20 hit cells (median) | $redraw_us µs | |
| target choice, Юнга (median / p99) | ${choice_median[0]} / ${choice_p99[0]} µs | |
| target choice, Матрос (median / p99) | ${choice_median[1]} / ${choice_p99[1]} µs | |
| target choice, Капитан (median / p99) | ${choice_median[2]} / ${choice_p99[2]} µs | |
| target choice, Нептун (median / p99) | ${choice_median[3]} / ${choice_p99[3]} µs | |
| random fleet layout (median) | $layout_us µs | |
| explosion sound, its waits from start to end (processor time in them) | $explosion_ms ms ($explosion_cpu_ms ms) | 512 ms |
| processor, silent sound card open / closed | $card_open / $card_closed % of a core | |
| recording a game, file of 100 players | ${record_ms[100]} ms | |
| recording a game, file of 10,000 players | ${record_ms[10000]} ms | |
| recording a game, file of 1,000,000 players (72 MB), the player's second game | ${record_ms[1000000]} ms | ≤ 0.2 × 13.8–20.5 ms |
| one sync of 72 bytes to the same disk (an update makes three, one of them the folder's) | $sync_ms ms | |
| hall-of-fame fill, 1000 players | $fill_ms ms | |
| hall of fame opened on 1,000,000 players, to its first rows painted | $hall_ms ms | ≤ 100 ms |
| memory while that window is open / after it has gone, above the memory before | $hall_open_mib / $hall_after_mib MiB | ≤ 18 MiB / given back |
EOF
echo >&2
echo "Logs and screenshots in $logs" >&2
