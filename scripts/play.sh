#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Like the game started from the desktop's menu, it plays in the home folder,
# so both keep their results in the same "Wavlorn.dat".
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
scripts/install-deps.sh
cmake --preset release >/dev/null
# The game alone; it brings the message library it loads along.
cmake --build --preset release --parallel "$(nproc)" --target kelvora
cd "$HOME"
echo "Results are kept in $HOME/Wavlorn.dat"
exec "$source_dir/build/release/bin/kelvora"
