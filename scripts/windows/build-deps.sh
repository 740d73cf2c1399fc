#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, Qt (Core, Gui, Widgets, Test and the
# windows and offscreen platforms) and SDL2 from Debian's own source
# packages, at the versions the host's development packages have. Each goes
# once into a cache outside the clone, in a folder named for its version and
# its options; a finished folder is used as it is.
#   build-deps.sh CACHE_DIR   prints the Qt prefix and the SDL2 prefix,
#                             one a line
# KELVORA_WINDOWS_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../../cmake/mingw-w64.cmake
cache=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${KELVORA_WINDOWS_JOBS:-$(nproc)}
log() { echo "build-deps: $*" >&2; }

# Debian's source entries are the machine's own binary entries with another
# type: both formats of apt's lists are read, and the result goes to a
# private apt state so the machine's own is left as it was.
write_source_entries() {
  local out=$1 file
  : >"$out/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$out/sources.list"
  done
  mkdir -p "$out/sources.list.d"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    # A stanza whose types name "deb" gets the types "deb-src".
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
      "$file" >"$out/sources.list.d/$(basename "$file")"
  done
}

apt_private() {
  local state=$cache/apt
  apt-get -q -o Dir::Etc::SourceList="$state/sources.list" \
    -o Dir::Etc::SourceParts="$state/sources.list.d" \
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
    -o Dir::State::Status=/var/lib/dpkg/status -o APT::Sandbox::User="$(id -un)" "$@"
}

prepare_apt() {
  [[ -d $cache/apt/lists ]] && return
  log "source entries from the machine's apt lists"
  mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
  write_source_entries "$cache/apt"
  apt_private update >&2
}

# Unpacks Debian's source package $1 at version $2 into $3 (once).
fetch_source() {
  local package=$1 version=$2 into=$3
  [[ -f $into/.unpacked ]] && return
  prepare_apt
  rm -rf "$into" && mkdir -p "$into"
  log "fetching the source of $package $version"
  (cd "$into" && apt_private source "$package=$version" >&2)
  touch "$into/.unpacked"
}

host_version() { dpkg-query -W -f='${source:Version}' "$1"; }
source_dir() { find "$1" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -1; }
options_key() { printf '%s\n' "$@" "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" | sha256sum | cut -c1-12; }

qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_sql_sqlite=OFF
  # Debian's tarball leaves out the tablet header the windows platform
  # would include.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
  -DFEATURE_fontconfig=OFF -DFEATURE_glib=OFF
)

# Builds the CMake project of Debian's source package $2 at version $3, with
# the CMake options that follow, into the cache folder $1-VERSION-KEY (once),
# and prints that folder.
cross_build() {
  local name=$1 package=$2 version=$3
  shift 3
  local key prefix src build
  key=$(options_key "$@")
  prefix=$cache/$name-$version-$key
  build=$cache/build/$name-$key
  if [[ ! -f $prefix/.built ]]; then
    fetch_source "$package" "$version" "$cache/src/$package-$version"
    src=$(source_dir "$cache/src/$package-$version" "$package")
    log "building $name $version into $prefix ($jobs jobs)"
    rm -rf "$prefix" "$build"
    cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
    cmake --build "$build" --parallel "$jobs" >&2
    cmake --install "$build" >&2
    rm -rf "$build"
    touch "$prefix/.built"
  fi
  echo "$prefix"
}

sdl_options=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF)

qt=$(cross_build qtbase qt6-base "$(host_version qt6-base-dev)" "${qt_options[@]}")
# Qt's translations are the same files on every system; those of the host's
# Qt (qt6-translations-l10n) go where the Windows Qt looks.
mkdir -p "$qt/translations"
cp -u /usr/share/qt6/translations/qtbase_*.qm "$qt/translations/"
echo "$qt"
cross_build sdl2 libsdl2 "$(host_version libsdl2-dev)" "${sdl_options[@]}"
