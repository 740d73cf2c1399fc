#!/usr/bin/env bash
# Installs the Debian packages that building the game needs, and only those
# that are missing. Works as root (no sudo needed) or through sudo.
#   --tests    also what the tests need (X server, compositing manager, a
#              debugger for the stacks of a stuck game, weston, sway and
#              grim and Qt's Wayland platform, input, images, stress-ng
#              for the run under load, the screen reader Orca with the
#              accessibility and session buses, and Qt's private headers to
#              switch its accessibility on in a test)
#   --bench    also what the benchmark programs need (Google Benchmark, X
#              DAMAGE, a session bus, Xvfb, weston and sway)
#   --package  also what building the Debian package needs (dpkg-shlibdeps, file)
#   --peer     also the peer game the battle benchmark measures beside ours
#              (KDE's KNavalBattle, which needs a session bus)
#   --windows  also what building for Windows and testing under wine needs
#              (the MinGW-w64 cross compiler, wine, Debian's source tools,
#              Qt's host tools, and the X server the game under wine plays on)
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-wayland-dev libx11-dev libxcb1-dev libwayland-dev libsdl2-dev fonts-dejavu-core qt6-translations-l10n)
for option in "$@"; do
  case $option in
    --tests) packages+=(xvfb xdotool openbox imagemagick x11-utils xcompmgr libxfixes-dev weston qt6-wayland gdb sway grim stress-ng
                        orca at-spi2-core dbus-daemon dbus-bin qt6-base-private-dev strace) ;;
    --bench) packages+=(libbenchmark-dev libxcb-damage0-dev dbus-daemon xvfb xdotool openbox imagemagick x11-utils weston sway qt6-wayland) ;;
    --package) packages+=(dpkg-dev file) ;;
    --peer) packages+=(knavalbattle dbus-daemon) ;;
    --windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev ninja-build qt6-base-dev-tools
                          xvfb xdotool openbox imagemagick x11-utils) ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
