#!/usr/bin/env bash
# The Windows zip as a player gets it: unzipped into an empty folder and
# played under wine, in a wine prefix of its own, through the same whole
# game as the Linux build (play_game.sh): the same input, the same checks,
# and the same bytes in the results file afterwards.
#
# usage: play_under_wine.sh --zip KELVORA-WIN64.ZIP --shots FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=
shots=
while [[ $# -gt 0 ]]; do
  case $1 in
    --zip) zip=$(realpath "$2"); shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -f $zip && -n $shots ]] || { echo "usage: play_under_wine.sh --zip FILE --shots FOLDER" >&2; exit 2; }
command -v wine >/dev/null || { echo "wine is missing (scripts/install-deps.sh --windows)" >&2; exit 2; }

unpacked=$(mktemp -d)
export WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$unpacked" "$WINEPREFIX"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d | head -1)
[[ -f $folder/kelvora.exe && -f $folder/vestel.dll ]] || { echo "no kelvora.exe and vestel.dll in $zip" >&2; exit 1; }
# The prefix is made before the X server starts; its desktop process, which
# holds the display driver, goes with the wine server and comes back on the
# game's display.
wineboot --init 2>/dev/null
wineserver -k 2>/dev/null || true

# The scenario starts "the program" in its own current directory; here that
# is wine with the unzipped kelvora.exe, in the same process.
launcher=$unpacked/kelvora
printf '#!/bin/sh\nexec wine %q\n' "$folder/kelvora.exe" >"$launcher"
chmod +x "$launcher"
# A Windows program centres its frame as wine reckons it from the Windows
# metrics of a title bar and borders, a few pixels off openbox's own.
export frame_slack=6
# Wine names a program's windows after its file.
export window_class=kelvora.exe
# Wine's own services ask for a session bus; the Windows Qt has no D-Bus
# at all, so none of it is the game's.
export bus_free=false
"$here/play_game.sh" --program "$launcher" --library "$folder/vestel.dll" --shots "$shots"
