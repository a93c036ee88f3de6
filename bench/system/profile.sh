#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Zefo's CPU time goes, idle and while playing, on the same private
# display and sound server as run.sh:
#
#   bench/system/profile.sh BUILD_DIR [SECONDS] [--keep]
#
# Records SECONDS (default 10) of the idle player and then of the player
# playing music.mp3 with perf, and prints for each: CPU time per thread,
# the hottest functions, and the sound server's stream settings for Zefo's
# output beside mpg123's. Needs perf (Debian: linux-perf).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: profile.sh BUILD_DIR [SECONDS] [--keep]}" && pwd)
seconds=${2:-10}
keep=0
[ "${3:-}" = --keep ] && keep=1
zefo=$build/src/app/zefo
onset=$build/bench/bench_sound_onset
command -v perf >/dev/null || { echo "perf is missing" >&2; exit 1; }

source "$here/services.sh"
work=$(mktemp -d /tmp/zefo-system-profile.XXXXXX)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  StopServices
  if [ "$keep" = 1 ]; then echo "recordings kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
MakeMedia "$work/media" || exit 1
StartServices "$work/services" || exit 1

StopZefo() {
  kill "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
  PID=
}
Report() { # Report NAME: threads and hot functions of one recording
  local data=$work/$1.data
  echo "-- CPU time per thread (samples: one per ms of CPU time)"
  perf report -i "$data" -n --no-children --sort pid --stdio -g none 2>/dev/null |
    awk '!/^#/ && NF' | head -8 | sed 's/^/   /'
  echo "-- hottest functions (self time)"
  perf report -i "$data" -n --no-children --sort comm,dso,sym --stdio -g none 2>/dev/null |
    awk '!/^#/ && NF' | head -20 | sed 's/^/   /'
  echo "-- Zefo's own functions and Qt's entry points with their callees (inclusive)"
  perf report -i "$data" -n --children --sort sym --stdio -g none 2>/dev/null |
    awk '!/^#/ && NF' | grep -E 'zefo::|QTimer::timeout|QSystemTrayIcon|QWidgetRepaintManager::sync|QXcbBackingStore::flush|SDL_RunAudio|mpg123_read|mpg123_decode' |
    head -30 | sed 's/^/   /'
}

# A first start makes the settings; the recordings come from later starts.
"$zefo" >"$work/zefo.log" 2>&1 &
PID=$!
sleep 7
StopZefo

echo "== idle Zefo, ${seconds} s from 9 s after its start"
"$zefo" >>"$work/zefo.log" 2>&1 &
PID=$!
sleep 9
perf record -F 1000 --call-graph dwarf,16384 -p "$PID" -o "$work/idle.data" -- sleep "$seconds" >/dev/null 2>&1
Report idle
StopZefo

echo
echo "== Zefo playing music.mp3, ${seconds} s from 2 s after the sound began"
"$onset" silence >/dev/null
"$zefo" "$work/media/music.mp3" >>"$work/zefo.log" 2>&1 &
PID=$!
"$onset" --timeout 20 wait >/dev/null
sleep 2
perf record -F 1000 --call-graph dwarf,16384 -p "$PID" -o "$work/play.data" -- sleep "$seconds" >/dev/null 2>&1
Report play
echo "-- Zefo's stream on the sound server"
pactl list sink-inputs | grep -E 'Buffer Latency|Sink Latency|application.name' | sed 's/^\s*/   /'
StopZefo

mpg123 -q -o pulse "$work/media/music.mp3" >/dev/null 2>&1 &
mpg=$!
"$onset" --timeout 20 wait >/dev/null
echo "-- mpg123's stream on the sound server"
pactl list sink-inputs | grep -E 'Buffer Latency|Sink Latency|application.name' | sed 's/^\s*/   /'
kill "$mpg"
wait "$mpg" 2>/dev/null
