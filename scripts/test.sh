#!/usr/bin/env bash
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

# A display of our own.
for n in $(seq 90 140); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
  # Many tests talk to this display at once: room for more clients than the
  # default 256.
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -maxclients 2048 >"$services/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export DISPLAY=:$n
  break
done

# A sound server of our own with a null sink; tests pick it with ZEFO_TEST_PULSE.
export PULSE_RUNTIME_PATH=$services/pulse
mkdir -p "$PULSE_RUNTIME_PATH"
if pulseaudio -D --exit-idle-time=-1 --disallow-exit -n --system=false \
     --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
     --load="module-null-sink sink_name=nullsink" >"$services/pulse.log" 2>&1; then
  export ZEFO_TEST_PULSE="unix:$PULSE_RUNTIME_PATH/native"
else
  echo "note: no PulseAudio server; tests that record the sound output are skipped"
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
