# SPDX-License-Identifier: GPL-3.0-or-later
# Private services for the whole-program benchmarks; sourced by run.sh.
#
#   StartServices DIR   a home, config and runtime folder under DIR, an Xvfb
#                       display, a PulseAudio server with one null sink and a
#                       trayer notification area; exports DISPLAY, HOME,
#                       XDG_*, PULSE_SERVER
#   StopServices        ends all of them again (also from the EXIT trap)
#   MakeMedia DIR       the sound files the benchmarks play
#
# Nothing of the user's own desktop, sound server or settings is touched.

SERVICE_PIDS=()

StartServices() {
  local dir=$1
  SERVICES_DIR=$dir
  mkdir -p "$dir/home" "$dir/config" "$dir/runtime" "$dir/pulse" "$dir/home/Documents"
  chmod 700 "$dir/runtime" "$dir/pulse"
  export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/runtime
  export XDG_DATA_HOME=$dir/home/.local/share XDG_CACHE_HOME=$dir/home/.cache
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER

  # Xvfb writes its display number to the pipe once it accepts clients.
  mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/displayfd" \
    >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  SERVICE_PIDS+=("$XVFB_PID")
  local display
  if ! read -r -t 20 display <"$dir/displayfd"; then
    echo "Xvfb did not start (see $dir/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=:$display

  export PULSE_RUNTIME_PATH=$dir/pulse
  export PULSE_SERVER=unix:$dir/pulse/native
  # -D returns once the daemon is up (or has failed). Without memfd the
  # server never trips over a recording client's pool (PulseAudio issue 824,
  # which ends in an abort when many recorders come and go).
  if ! pulseaudio -D --exit-idle-time=-1 --disallow-exit -n --use-pid-file=yes --enable-memfd=no \
      --log-target=file:"$dir/pulse.log" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse/native" \
      --load="module-null-sink sink_name=nullsink rate=44100"; then
    echo "PulseAudio did not start (see $dir/pulse.log)" >&2
    return 1
  fi
  PULSE_PID=$(cat "$dir/pulse/pid")
  SERVICE_PIDS+=("$PULSE_PID")
  pactl set-default-sink nullsink >/dev/null

  trayer --edge top --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
    >"$dir/trayer.log" 2>&1 &
  TRAYER_PID=$!
  SERVICE_PIDS+=("$TRAYER_PID")
  # The notification area is ready once its window exists.
  if ! timeout 10 xdotool search --sync --classname trayer >/dev/null 2>&1; then
    echo "trayer did not start (see $dir/trayer.log)" >&2
    return 1
  fi
}

StopServices() {
  local i
  for ((i = ${#SERVICE_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${SERVICE_PIDS[i]}" 2>/dev/null
  done
  for ((i = ${#SERVICE_PIDS[@]} - 1; i >= 0; i--)); do
    # The daemonised PulseAudio is no child of ours: wait for it by its pid.
    timeout 5 tail --pid="${SERVICE_PIDS[i]}" -f /dev/null 2>/dev/null
  done
  SERVICE_PIDS=()
}

# music.mp3: 60 s of dense sound (pink noise and a chord) at 128 kbit/s with
# an ID3v1 tag, so the decoder works as on music and the info line has text.
# tone.mp3: 2 s of a sine that is loud from its first sample.
MakeMedia() {
  local media=$1
  mkdir -p "$media"
  sox -D -n -r 44100 -c 2 -b 16 "$media/noise.wav" synth 60 pinknoise vol 0.3 &&
    sox -D -n -r 44100 -c 2 -b 16 "$media/chord.wav" synth 60 sine 220 sine 277 vol 0.3 &&
    sox -D -m "$media/noise.wav" "$media/chord.wav" "$media/mixed.wav" &&
    lame --quiet -b 128 --id3v1-only --ta "Benchmark Artist" --tt "A Title Long Enough To Scroll" \
      "$media/mixed.wav" "$media/music.mp3" &&
    sox -D -n -r 44100 -c 2 -b 16 "$media/tone.wav" synth 2 sine 440 vol 0.5 &&
    lame --quiet -b 128 --id3v1-only --ta "Tone" --tt "Two Seconds" "$media/tone.wav" "$media/tone.mp3" &&
    rm -f "$media"/*.wav
}
