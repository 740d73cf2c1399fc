#!/usr/bin/env bash
# Runs a Windows program of the build under wine, as CTest's emulator: the
# Qt and SDL libraries and the MinGW runtime are found through WINEPATH,
# and the program gets the caller's QT_* variables, which wine otherwise
# keeps from it (it passes them on only with a WINE prefix). Messages and
# test logs go to the standard streams.
#   KELVORA_WINDOWS_QT, KELVORA_WINDOWS_SDL  the cross-built prefixes
set -euo pipefail
runtime_dirs=(
  "${KELVORA_WINDOWS_QT:?}/bin"
  "${KELVORA_WINDOWS_SDL:-${KELVORA_WINDOWS_QT}}/bin"
  "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
)
winepath=
for dir in "${runtime_dirs[@]}"; do
  winepath+="Z:${dir//\//\\};"
done
export WINEPATH="$winepath${WINEPATH:-}"
export WINEDEBUG=${WINEDEBUG:--all}
# With no console, as under a test runner, Qt would send its messages and
# its test logs to the debugger instead of the standard streams.
export QT_FORCE_STDERR_LOGGING=1
# The offscreen platform reads its fonts from one folder, as on Linux the
# DejaVu fonts, which have the Cyrillic letters.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/dejavu}
for name in $(compgen -e); do
  [[ $name == QT_* ]] && export "WINE$name=${!name}"
done
exec wine "$@"
