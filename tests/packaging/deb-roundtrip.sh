#!/usr/bin/env bash
# The Debian package, there and back: builds the release preset and its
# package, checks what the package says it needs and holds, installs it with
# apt-get, plays the end-to-end games with the installed program, removes it
# and checks that nothing of it is left under /usr.
#
# It installs into the system, so it needs root; as any other user it skips.
# A kelvora package that is installed already is left alone: then it stops.
#
# usage: tests/packaging/deb-roundtrip.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$(pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: the package round trip installs into /usr and needs root"
  exit 0
fi
installed() {
  dpkg-query -W -f='${Status}' kelvora 2>/dev/null | grep -q "install ok installed"
}
installed && fail "a kelvora package is installed already; remove it first (apt-get remove kelvora)"

scripts/install-deps.sh --tests --package
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
we_installed=false
cleanup() {
  if $we_installed && installed; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kelvora >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# apt fetches a local package as its own unprivileged user.
chmod 755 "$work"

(cd build/release && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/kelvora_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
echo "-- $(basename "$deb")"

# What it needs: the libraries that dpkg-shlibdeps found, the font and Qt's
# translations.
depends=$(dpkg-deb -f "$deb" Depends)
tr ',' '\n' <<<"$depends" | awk '{ print $1 }' >"$work/depends"
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-2.0-0 libstdc++6 fonts-dejavu-core qt6-translations-l10n; do
  grep -qxF "$needed" "$work/depends" || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == kelvora ]] || fail "the package is not called kelvora"

# What it holds: exactly the installed tree under /usr.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected=(
  /usr/bin/kelvora
  "/usr/lib/$multiarch/kelvora/libvestel.so"
  /usr/share/applications/kelvora.desktop
)
# The game's own Wayland buffer integration, where the build has one.
frames_plugin=wayland-graphics-integration-client/libkelvora_frames.so
[[ ! -f build/release/bin/$frames_plugin ]] || expected+=("/usr/lib/$multiarch/kelvora/$frames_plugin")
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x$size/apps/kelvora.png")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/files"
diff <(printf '%s\n' "${expected[@]}" | sort) "$work/files" ||
  fail "the package holds other files than expected (< expected, > in the package)"
for file in "${expected[@]}"; do
  [[ ! -e $file ]] || fail "$file exists before the package is installed"
done

we_installed=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
installed || fail "the package is not installed after apt-get install"
for file in "${expected[@]}"; do
  [[ -f $file ]] || fail "$file is missing after the installation"
done

bash "$source/tests/e2e/play_game.sh" \
  --program /usr/bin/kelvora \
  --library "/usr/lib/$multiarch/kelvora/libvestel.so" \
  --shots "$source/build/release/deb-roundtrip/shots"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kelvora >"$work/remove.log" ||
  { cat "$work/remove.log" >&2; fail "apt-get remove failed"; }
installed && fail "the package is still installed after apt-get remove"
# No configuration files of its own, so dpkg forgets it altogether.
! dpkg-query -W kelvora >/dev/null 2>&1 || fail "dpkg still keeps kelvora as $(dpkg-query -W -f='${Status}' kelvora)"
for file in "${expected[@]}"; do
  [[ ! -e $file ]] || fail "$file is left after the removal"
done
[[ ! -e /usr/lib/$multiarch/kelvora ]] || fail "/usr/lib/$multiarch/kelvora is left after the removal"
we_installed=false

echo "PASS: $(basename "$deb") installed, played and removed"
