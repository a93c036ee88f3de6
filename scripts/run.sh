#!/usr/bin/env bash
# Sets everything up, builds Zefo and starts the player (arguments go to zefo).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEFO_BUILD_DIR:-$here/build}
bash "$here/scripts/setup.sh" "$build" >&2
exec "$build/src/app/zefo" "$@"
