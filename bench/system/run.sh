#!/usr/bin/env bash
# Whole-program figures for Zefo, measured from outside as a user would see
# them, beside Debian's players on the same private display and sound server.
#
#   bench/system/run.sh BUILD_DIR [--window SECONDS] [--handoffs N] [--no-peers] [--keep]
#
# BUILD_DIR is a configured and built tree (cmake --build BUILD_DIR) with the
# benchmarks on. See bench/system/README.md for what is measured and printed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [--window SECONDS] [--handoffs N] [--no-peers] [--keep]}
build=$(cd "$build" && pwd)
shift
window=25
handoffs=10
peers=1
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --window) window=$2; shift ;;
    --handoffs) handoffs=$2; shift ;;
    --no-peers) peers=0 ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 1 ;;
  esac
  shift
done

zefo=$build/src/app/zefo
onset=$build/bench/bench_sound_onset
for tool in "$zefo" "$onset"; do
  [ -x "$tool" ] || { echo "missing $tool: build BUILD_DIR first" >&2; exit 1; }
done
for tool in Xvfb pulseaudio pactl trayer xdotool sox lame mpg123; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
use_perf=0
perf stat -e task-clock -x, -o /dev/null -- true 2>/dev/null && use_perf=1

source "$here/services.sh"
work=$(mktemp -d /tmp/zefo-system-bench.XXXXXX)
PROGRAM_PIDS=()
cleanup() {
  local pid
  for pid in "${PROGRAM_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  StopServices
  if [ "$keep" = 1 ]; then echo "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

results=$work/results
: >"$results"
# note KEY VALUE: one figure for the summary.
note() { echo "$1 $2" >>"$results"; }
figure() { awk -v k="$1" '$1 == k { print $2 }' "$results"; }

media=$work/media
MakeMedia "$media" || { echo "could not make the media files" >&2; exit 1; }

StartServices "$work/services" || exit 1
echo "display $DISPLAY, sound server $PULSE_SERVER, CPU time by $([ $use_perf = 1 ] && echo 'perf task-clock' || echo '/proc ticks')"

# --- helpers -----------------------------------------------------------
# Start NAME COMMAND...: starts a program under test in the background; sets PID.
Start() {
  local name=$1
  shift
  "$@" >>"$work/$name.log" 2>&1 &
  PID=$!
  PROGRAM_PIDS+=("$PID")
}
# Stop PID: asks the program to end, and kills it when it does not.
Stop() {
  kill "$1" 2>/dev/null
  if ! timeout 5 tail --pid="$1" -f /dev/null; then kill -9 "$1" 2>/dev/null; fi
  wait "$1" 2>/dev/null
  local keepPids=() pid
  for pid in "${PROGRAM_PIDS[@]}"; do [ "$pid" != "$1" ] && keepPids+=("$pid"); done
  PROGRAM_PIDS=("${keepPids[@]}")
}
Ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
Pss() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
Rss() { awk '/^Rss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# CpuMs SECONDS PID...: the CPU time each PID uses over the same SECONDS, in
# ms, one line per PID ("pid ms"). perf's task-clock counts every thread,
# also those that start or end meanwhile; /proc ticks are the fallback.
CpuMs() {
  local seconds=$1 pid
  shift
  local -A before
  for pid in "$@"; do before[$pid]=$(Ticks "$pid"); done
  if [ "$use_perf" = 1 ]; then
    local perfPids=()
    for pid in "$@"; do
      perf stat -e task-clock -x, -o "$work/perf.$pid" -p "$pid" -- sleep "$seconds" 2>/dev/null &
      perfPids+=($!)
    done
    wait "${perfPids[@]}"
    for pid in "$@"; do
      awk -F, -v p="$pid" '$3 == "task-clock" { printf "%s %.1f\n", p, $1; found = 1 } END { if (!found) print p, "nan" }' \
        "$work/perf.$pid"
    done
  else
    sleep "$seconds"
    local tick
    tick=$(getconf CLK_TCK)
    for pid in "$@"; do echo "$pid $(( ($(Ticks "$pid") - before[$pid]) * 1000 / tick ))"; done
  fi
}
# WindowShown PID: "yes" when a window of PID is mapped (the player window).
WindowShown() {
  local w
  for w in $(xdotool search --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo yes; return; }
  done
  echo no
}
Median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peers, each "label|command": started exactly as Zefo is.
programs=("zefo|$zefo")
idle_only=()
[ -x "$build/bench/bench_qt_floor" ] && idle_only+=("qt6-floor|$build/bench/bench_qt_floor")
if [ "$peers" = 1 ]; then
  command -v audacious >/dev/null && programs+=("audacious|audacious" "audacious-qt|audacious -Q")
  command -v qmmp >/dev/null && programs+=("qmmp|qmmp")
fi

# --- idle memory and idle CPU -----------------------------------------
# Each program is started once to make its first-run settings, ended, and
# started again; 9 s later (past Zefo's 6 s splash) its memory is read, then
# its CPU time over 10 s of doing nothing. PSS shares each page among all the
# processes of the machine that map it, so it is also given as if no program
# outside this desktop mapped the same libraries ("PSS alone"); USS is the
# memory the program alone holds.
echo
echo "== idle: memory 9 s after the start (MB), CPU over the next 10 s"
qt6users=$(grep -l 'libQt6Core' /proc/[0-9]*/maps 2>/dev/null | wc -l)
echo "(other processes of this machine that map Qt 6 now: $qt6users)"
printf '%-14s %8s %11s %8s %8s %14s %7s\n' program PSS "PSS alone" USS RSS "idle CPU (ms)" window
Mb() { echo "scale=1; $1 / 1024" | bc -l; }
for entry in "${programs[@]}" "${idle_only[@]}"; do
  label=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  Start "$label-first" "${command[@]}"
  sleep 7
  Stop "$PID"
  Start "$label-idle" "${command[@]}"
  sleep 9
  if [ ! -e "/proc/$PID" ]; then
    echo "$label ended by itself (see $work/$label-idle.log)"
    continue
  fi
  pss=$(Pss "$PID") rss=$(Rss "$PID") shown=$(WindowShown "$PID")
  uss=$(awk '/^Private_(Clean|Dirty):/ { t += $2 } END { print t }' "/proc/$PID/smaps_rollup")
  alone=$(bash "$here/pss_alone.sh" "$PID" "$XVFB_PID" "$PULSE_PID" "$TRAYER_PID")
  cp "/proc/$PID/smaps" "$work/$label-idle.smaps"
  idle=$(CpuMs 10 "$PID" | awk '{ print $2 }')
  Stop "$PID"
  printf '%-14s %8s %11s %8s %8s %14s %7s\n' "$label" "$(Mb "$pss")" "$(Mb "$alone")" "$(Mb "$uss")" "$(Mb "$rss")" "$idle" "$shown"
  note "pss.$label" "$(Mb "$pss")"
  note "pssalone.$label" "$(Mb "$alone")"
  note "idlecpu.$label" "$idle"
done
if [ -s "$work/zefo-idle.smaps" ]; then
  echo
  echo "-- where Zefo's idle PSS lies (kB, the largest mappings by file)"
  bash "$here/pss_by_mapping.sh" "$work/zefo-idle.smaps" >"$work/zefo-idle.pss"
  head -16 "$work/zefo-idle.pss"
  tail -1 "$work/zefo-idle.pss"
fi

# --- CPU while playing -------------------------------------------------
# Every player gets the same 60 s file as its parameter; once its sound is on
# the null sink and 2 s more have passed, its CPU time is counted over the
# same window, beside what the X server and the sound server spend meanwhile.
echo
echo "== playing music.mp3 (128 kbit/s): CPU time over ${window} s once the sound has begun"
printf '%-14s %10s %8s %12s %14s %8s\n' program "own (ms)" "own %" "X server ms" "sound srv ms" window
playing=("${programs[@]}" "mpg123|mpg123 -q -o pulse")
for entry in "${playing[@]}"; do
  label=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  "$onset" silence >/dev/null
  Start "$label-play" "${command[@]}" "$media/music.mp3"
  if ! "$onset" --timeout 20 wait >"$work/$label-play.onset"; then
    echo "$label: no sound within 20 s (see $work/$label-play.log)"
    Stop "$PID"
    continue
  fi
  sleep 2
  shown=$(WindowShown "$PID")
  CpuMs "$window" "$PID" "$XVFB_PID" "$PULSE_PID" >"$work/$label-play.cpu"
  Stop "$PID"
  own=$(awk -v p="$PID" '$1 == p { print $2 }' "$work/$label-play.cpu")
  xs=$(awk -v p="$XVFB_PID" '$1 == p { print $2 }' "$work/$label-play.cpu")
  ps=$(awk -v p="$PULSE_PID" '$1 == p { print $2 }' "$work/$label-play.cpu")
  printf '%-14s %10s %8.2f %12s %14s %8s\n' "$label" "$own" "$(echo "$own / ($window * 10)" | bc -l)" "$xs" "$ps" "$shown"
  note "playcpu.$label" "$own"
  note "playx.$label" "$xs"
  note "playsnd.$label" "$ps"
done
z=$(figure playcpu.zefo) m=$(figure playcpu.mpg123)
if [ -n "$z" ] && [ -n "$m" ]; then
  ratio=$(echo "scale=2; $z / $m" | bc -l)
  note ratio "$ratio"
  echo "Zefo / mpg123: $ratio (with the X and sound servers' share: $(echo "scale=2; ($z + $(figure playx.zefo) + $(figure playsnd.zefo)) / ($m + $(figure playx.mpg123) + $(figure playsnd.mpg123))" | bc -l))"
fi

# --- second start --------------------------------------------------------
# A first Zefo runs idle; each round starts `zefo tone.mp3` and takes the
# time until that second process has ended (the running player replies once
# it has loaded the file and started it) and until the tone is on the sink.
echo
echo "== second start: \`zefo tone.mp3\` while an idle Zefo runs, $handoffs rounds (ms)"
Start zefo-receiver "$zefo"
first=$PID
sleep 9
: >"$work/handoff.txt"
for ((i = 0; i < handoffs; i++)); do
  "$onset" --timeout 10 run "$zefo" "$media/tone.mp3" >>"$work/handoff.txt"
done
# The same with a fresh mpg123: what a player's own start to sound costs.
: >"$work/mpg123-start.txt"
for ((i = 0; i < 5; i++)); do
  "$onset" --timeout 10 run mpg123 -q -o pulse "$media/tone.mp3" >>"$work/mpg123-start.txt"
done
Stop "$first"
exits=$(sed -n 's/^exit_ms=\([0-9.]*\) exit_code=0$/\1/p' "$work/handoff.txt")
heard=$(sed -n 's/^onset_ms=\([0-9.]*\) .*/\1/p' "$work/handoff.txt")
mheard=$(sed -n 's/^onset_ms=\([0-9.]*\) .*/\1/p' "$work/mpg123-start.txt")
echo "second start ended (file playing): median $(echo "$exits" | Median), all: $(echo $exits)"
echo "tone on the sink:                  median $(echo "$heard" | Median), all: $(echo $heard)"
echo "reference, mpg123 start to sound:  median $(echo "$mheard" | Median), all: $(echo $mheard)"
note handoff "$(echo "$exits" | Median)"
note handoffheard "$(echo "$heard" | Median)"

if [ -x "$build/bench/bench_handoff" ]; then
  echo "-- bench_handoff (the second start's process alone, against a stand-in receiver)"
  (cd "$work" && "$build/bench/bench_handoff" --benchmark_min_time=1s 2>/dev/null) \
    | grep -E '^(SecondStart|ProcessStart|BM_)' | awk '{ printf "   %-36s %8s %s\n", $1, $2, $3 }'
fi

# --- labelling -----------------------------------------------------------
echo
echo "== labelling: bench_playlist (10,000 real files, exact durations and tags)"
if [ -x "$build/bench/bench_playlist" ]; then
  (cd "$work" && "$build/bench/bench_playlist" --benchmark_filter='BM_LoadPlaylist10000|BM_EntryLabelOneThread' \
      --benchmark_format=csv 2>/dev/null) >"$work/playlist.csv"
  awk -F, '/^"BM_/ { gsub(/"/, "", $1); printf "   %-34s %10.0f entries/s\n", $1, $7 }' "$work/playlist.csv"
  note labels "$(awk -F, '/^"BM_LoadPlaylist10000/ { printf "%.0f", $7 }' "$work/playlist.csv")"
else
  echo "   bench_playlist not built"
fi

# --- summary ---------------------------------------------------------------
verdict() { [ -n "$1" ] && [ "$(echo "$1" | bc -l)" = 1 ] && echo met || echo "NOT met"; }
echo
echo "== summary"
printf '| %-44s | %-16s | %-8s |\n' target measured verdict
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..18})" "$(printf -- '-%.0s' {1..10})"
v=$(figure ratio)
printf '| %-44s | %-16s | %-8s |\n' "CPU playing <= mpg123 -o pulse (ratio <= 1)" "${v:-n/a}" "$(verdict "${v:-0} <= 1")"
v=$(figure pssalone.zefo)
printf '| %-44s | %-16s | %-8s |\n' "idle PSS <= 28 MB (alone on its desktop)" "${v:-n/a} MB" "$(verdict "${v:-999} <= 28")"
v=$(figure pss.zefo)
printf '| %-44s | %-16s | %-8s |\n' "  (PSS as measured on this machine)" "${v:-n/a} MB" ""
v=$(figure labels)
printf '| %-44s | %-16s | %-8s |\n' "labelling >= 20,000 entries/s" "${v:-n/a}/s" "$(verdict "${v:-0} >= 20000")"
v=$(figure handoff)
printf '| %-44s | %-16s | %-8s |\n' "second start's file playing <= 30 ms" "${v:-n/a} ms" "$(verdict "${v:-999} <= 30")"
v=$(figure handoffheard)
printf '| %-44s | %-16s | %-8s |\n' "  (the same, until heard on the sink)" "${v:-n/a} ms" ""
