#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders Zefo's pictures (16 and 64 px), the options window's three tabs and
# the splash to PNG files, without a display.
# Usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_DIR]   (default build dir: build/test)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_DIR]}
build=${2:-$here/build/test}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target zefo_screenshots

# The windows read their settings: give them an empty store of their own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  QT_QPA_PLATFORM=offscreen "$build/tests/ui/zefo_screenshots" "$out"

# The player window with and without its list, and the tray menu.
cmake --build "$build" --target zefo_player_screenshots
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy \
  QT_QPA_PLATFORM=offscreen "$build/tests/ui/zefo_player_screenshots" "$out"
