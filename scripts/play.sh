#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
# The game alone; it brings the message library it loads along.
cmake --build --preset release --parallel --target kelvora
exec build/release/bin/kelvora
