#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds the player and starts it (arguments go to zefo).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEFO_BUILD_DIR:-$here/build/run}
bash "$here/scripts/setup.sh" run "$build" >&2
exec "$build/src/app/zefo" "$@"
