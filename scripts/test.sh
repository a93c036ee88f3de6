#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds with warnings as errors, checks that the source
# folders include one another only downwards, and runs every test.
# Tests that need a display get a private Xvfb; tests that play sound use SDL's
# dummy driver, and a private PulseAudio server with a null sink is started for
# the tests that record what reached the sound server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEFO_BUILD_DIR:-$here/build/test}
bash "$here/scripts/check_layers.sh"
bash "$here/scripts/setup.sh" test "$build" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

services=$(mktemp -d /tmp/zefo-services-XXXXXX)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${PULSE_RUNTIME_PATH:-}" ]; then
    pulseaudio --kill 2>/dev/null || true
    # The server removes its runtime files on the way out: the folder goes after it.
    for _ in $(seq 50); do pulseaudio --check 2>/dev/null || break; sleep 0.1; done
  fi
  # A file left behind must not turn the tests' result into a failure.
  rm -rf "$services" || true
}
trap cleanup EXIT

# A display of our own. With -displayfd and no number Xvfb takes the first
# display whose socket it can bind and writes that number once it takes
# connections, so test runs and tests starting Xvfb at the same moment never
# meet on one display. Without -noreset it would start over whenever its last
# client leaves, turning away a test that connects meanwhile. Many tests talk
# to this display at once: room for more clients than the default 256.
mkfifo "$services/displayfd"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp -maxclients 2048 3>"$services/displayfd" \
  >"$services/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 display <"$services/displayfd"; then
  echo "Xvfb did not start:" >&2
  cat "$services/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$display

# A sound server of our own with a null sink; tests pick it with ZEFO_TEST_PULSE.
# Its runtime and state folders are this run's, and it keeps no cookie in
# the user's home.
export PULSE_RUNTIME_PATH=$services/pulse PULSE_STATE_PATH=$services/pulse-state
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
if pulseaudio -D --exit-idle-time=-1 --disallow-exit -n --system=false \
     --load="module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=$PULSE_RUNTIME_PATH/native" \
     --load="module-null-sink sink_name=nullsink" >"$services/pulse.log" 2>&1; then
  export ZEFO_TEST_PULSE="unix:$PULSE_RUNTIME_PATH/native"
else
  echo "note: no PulseAudio server; tests that record the sound output are skipped"
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
