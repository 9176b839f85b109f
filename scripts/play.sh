#!/usr/bin/env bash
# Installs what is needed, builds the game folder build/kelporan/ and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
exec build/kelporan/vodrelsh
