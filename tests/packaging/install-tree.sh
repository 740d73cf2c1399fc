#!/usr/bin/env bash
# Installs a build folder into an empty prefix, checks the tree a desktop
# expects (program, message library, menu entry, icons), then plays the
# end-to-end games with the installed program, which must find the library
# in its folder under the prefix.
#
# usage: install-tree.sh BUILD_DIR BINDIR LIBDIR DATADIR SHOTS_FOLDER FRAMES_PLUGIN C_HOST
#   CMAKE in the environment: the cmake to install with (default: cmake)
#   BINDIR, LIBDIR, DATADIR: the build's install folders, relative to the prefix
#   FRAMES_PLUGIN: the game's Wayland buffer integration, relative to its
#     private library folder, or - where the build has none; where it has
#     one, the installed game is also started on a weston of its own
#     (no_opengl_at_start.sh, with C_HOST, the message library's plain host)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
bindir=$2
libdir=$3
datadir=$4
shots=$5
frames_plugin=$6
c_host=$7

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" --strip >/dev/null

# Exactly these files, nothing more.
expected=(
  "$bindir/kelvora"
  "$libdir/kelvora/libvestel.so"
  "$datadir/applications/kelvora.desktop"
)
[[ $frames_plugin == - ]] || expected+=("$libdir/kelvora/$frames_plugin")
for size in 16 32 48 64 128 256; do
  expected+=("$datadir/icons/hicolor/${size}x$size/apps/kelvora.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed tree differs from the expected one (< expected, > installed)"

[[ -x $prefix/$bindir/kelvora ]] || fail "the program is not executable"
for size in 16 32 48 64 128 256; do
  icon=$prefix/$datadir/icons/hicolor/${size}x$size/apps/kelvora.png
  [[ $(identify -format '%m %wx%h' "$icon") == "PNG ${size}x$size" ]] || fail "$icon is not a ${size}x$size PNG"
done

# The menu entry starts the program by the name it is installed under and
# shows the icon installed beside it.
entry=$prefix/$datadir/applications/kelvora.desktop
value() {
  sed -n "s/^$1=//p" "$entry"
}
[[ $(head -n 1 "$entry") == "[Desktop Entry]" ]] || fail "the entry does not start with its group"
[[ $(value Type) == Application ]] || fail "Type is not Application"
[[ $(value Exec) == kelvora ]] || fail "Exec is '$(value Exec)'"
[[ $(value Icon) == kelvora ]] || fail "Icon is '$(value Icon)'"
[[ $(value Name) == "Бурунец" ]] || fail "Name is '$(value Name)'"
value Categories | grep -q '^Game;' || fail "the entry is not in the games menu"

bash "$here/../e2e/play_game.sh" \
  --program "$prefix/$bindir/kelvora" \
  --library "$prefix/$libdir/kelvora/libvestel.so" \
  --shots "$shots"

# The installed game finds its buffer integration in its private folder.
if [[ $frames_plugin != - ]]; then
  bash "$here/../wayland/weston_session.sh" 208040 "$shots/weston" \
    bash "$here/../start/no_opengl_at_start.sh" weston "$prefix/$bindir/kelvora" "$c_host" \
    "$prefix/$libdir/kelvora/libvestel.so" "$shots/weston"
fi
