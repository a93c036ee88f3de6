#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program figures for Zefo, measured from outside as a user would see
# them, beside Debian's players on the same private display and sound server,
# each with its target and whether it is met.
#
#   bench/system/run.sh BUILD_DIR [--window SECONDS] [--handoffs N] [--rounds N] [--no-peers] [--keep]
#
# BUILD_DIR is a configured and built tree (cmake --build BUILD_DIR) with the
# benchmarks on. See bench/system/README.md for what is measured and printed.
# Nothing is installed: missing peers and tools are named and left out.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
build=${1:?usage: run.sh BUILD_DIR [--window SECONDS] [--handoffs N] [--rounds N] [--no-peers] [--keep]}
build=$(cd "$build" && pwd)
shift
window=25
handoffs=10
rounds=5
peers=1
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --window) window=$2; shift ;;
    --handoffs) handoffs=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --no-peers) peers=0 ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 1 ;;
  esac
  shift
done

zefo=$build/src/app/zefo
onset=$build/bench/bench_sound_onset
windows=$build/bench/bench_window_times
exits=$build/bench/bench_exit_after_write
latency=$build/bench/bench_output_latency
for tool in "$zefo" "$onset" "$windows" "$exits" "$latency"; do
  [ -x "$tool" ] || { echo "missing $tool: build BUILD_DIR first" >&2; exit 1; }
done
missing=()
for tool in Xvfb pulseaudio pactl trayer xdotool xwininfo sox lame bc; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing tools: ${missing[*]} (Debian: xvfb pulseaudio pulseaudio-utils trayer xdotool x11-utils sox lame bc)" >&2
  exit 1
fi
use_perf=0
perf stat -e task-clock -x, -o /dev/null -- true 2>/dev/null && use_perf=1

source "$here/services.sh"
work=$(mktemp -d /tmp/zefo-system-bench.XXXXXX)
PROGRAM_PIDS=()
BUS_PID=
cleanup() {
  local pid
  for pid in "${PROGRAM_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
  StopServices
  if [ "$keep" = 1 ]; then echo "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

results=$work/results
: >"$results"
# note KEY VALUE: one figure for the summary.
note() { echo "$1 $2" >>"$results"; }
figure() { awk -v k="$1" '$1 == k { v = $2 } END { print v }' "$results"; }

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
# StartWatched NAME COMMAND...: the same through bench_window_times, whose
# figures go to $work/NAME.windows; waits for the first window. Sets PID.
StartWatched() {
  local name=$1
  shift
  "$windows" --timeout 30 --log "$work/$name.log" "$@" >"$work/$name.windows" &
  local watcher=$!
  for _ in $(seq 100); do grep -q '^pid=' "$work/$name.windows" && break; sleep 0.05; done
  PID=$(sed -n 's/^pid=//p' "$work/$name.windows")
  PROGRAM_PIDS+=("$PID")
  WATCHER=$watcher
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
Heap() { awk '/\[heap\]/ { h = 1; next } /^[0-9a-f]+-/ { h = 0 } h && /^Rss:/ { t += $2 } END { print t + 0 }' "/proc/$1/smaps"; }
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
# ShownWindow PID: a mapped top-level window of PID at least 100 pixels wide
# (the player window, not its tray icon).
ShownWindow() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)' || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Width: [0-9][0-9][0-9]' && { echo "$w"; return; }
  done
}
Median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
Max() { sort -n | tail -1; }
Mb() { echo "scale=1; $1 / 1024" | bc -l; }
# Field KEY: the number after KEY= in each line of the input (KEY at the
# start of the line or after a space, so that map_ms is not unmap_ms).
Field() { sed -n "s/\(^\|.* \)$1=\([0-9][0-9.]*\).*/\2/p"; }

# Peers, each "label|command": started exactly as Zefo is. Missing ones are said.
programs=("zefo|$zefo")
idle_only=()
[ -x "$build/bench/bench_qt_floor" ] && idle_only+=("qt6-floor|$build/bench/bench_qt_floor")
have_mpg123=0
command -v mpg123 >/dev/null && have_mpg123=1 || echo "mpg123 is not installed (Debian package mpg123): the CPU reference is left out"
if [ "$peers" = 1 ]; then
  if command -v audacious >/dev/null; then
    programs+=("audacious|audacious" "audacious-qt|audacious -Q")
  else
    echo "audacious is not installed (Debian package audacious): its figures are left out"
  fi
  if command -v qmmp >/dev/null; then
    programs+=("qmmp|qmmp")
  else
    echo "qmmp is not installed (Debian package qmmp): its figures are left out"
  fi
fi

# --- idle memory, idle CPU and the splash ------------------------------
# Each program is started once (its first run) and ended, then started again
# and watched: 9 s later (past Zefo's 6 s splash) its memory is read, then its
# CPU time over 10 s of doing nothing. PSS shares each page among all the
# processes of the machine that map it, so it is also given as if no program
# outside this desktop mapped the same libraries ("PSS alone"); USS is the
# memory the program alone holds, heap the [heap] mapping's resident pages.
echo
echo "== idle: memory 9 s after the start (MB), CPU over the next 10 s"
qt6users=$(grep -l 'libQt6Core' /proc/[0-9]*/maps 2>/dev/null | wc -l)
echo "(other processes of this machine that map Qt 6 now: $qt6users)"
printf '%-14s %8s %11s %8s %8s %8s %14s %7s\n' program PSS "PSS alone" USS RSS heap "idle CPU (ms)" window
for entry in "${programs[@]}" "${idle_only[@]}"; do
  label=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  Start "$label-first" "${command[@]}"
  sleep 7
  Stop "$PID"
  WATCHER=
  if [ "$label" = zefo ]; then StartWatched "$label-idle" "${command[@]}"; else Start "$label-idle" "${command[@]}"; fi
  sleep 9
  if [ ! -e "/proc/$PID" ]; then
    echo "$label ended by itself (see $work/$label-idle.log)"
    continue
  fi
  pss=$(Pss "$PID") rss=$(Rss "$PID") heap=$(Heap "$PID") shown=$(WindowShown "$PID")
  uss=$(awk '/^Private_(Clean|Dirty):/ { t += $2 } END { print t }' "/proc/$PID/smaps_rollup")
  alone=$(bash "$here/pss_alone.sh" "$PID" "$XVFB_PID" "$PULSE_PID" "$TRAYER_PID")
  cp "/proc/$PID/smaps" "$work/$label-idle.smaps"
  idle=$(CpuMs 10 "$PID" | awk '{ print $2 }')
  Stop "$PID"
  [ -n "$WATCHER" ] && { kill "$WATCHER" 2>/dev/null; wait "$WATCHER" 2>/dev/null; }
  printf '%-14s %8s %11s %8s %8s %8s %14s %7s\n' "$label" "$(Mb "$pss")" "$(Mb "$alone")" "$(Mb "$uss")" \
    "$(Mb "$rss")" "$(Mb "$heap")" "$idle" "$shown"
  note "pss.$label" "$(Mb "$pss")"
  note "pssalone.$label" "$(Mb "$alone")"
  note "heap.$label" "$(Mb "$heap")"
  note "idlecpu.$label" "$idle"
done
if [ -s "$work/zefo-idle.windows" ]; then
  m=$(Field map_ms <"$work/zefo-idle.windows") u=$(Field unmap_ms <"$work/zefo-idle.windows")
  [ -n "$m" ] && [ -n "$u" ] && note splash "$(echo "$u - $m" | bc -l)"
fi
if [ -s "$work/zefo-idle.smaps" ]; then
  echo
  echo "-- where Zefo's idle PSS lies (kB, the largest mappings by file)"
  bash "$here/pss_by_mapping.sh" "$work/zefo-idle.smaps" >"$work/zefo-idle.pss"
  head -16 "$work/zefo-idle.pss"
  tail -1 "$work/zefo-idle.pss"
fi

# --- start-up --------------------------------------------------------------
# From the start of the command until its first window is mapped (Zefo: the
# splash), the programs in turn, $rounds rounds; each is ended again once it
# showed its window.
echo
echo "== start-up: ms from the start until the first window is mapped, $rounds rounds"
startable=("${programs[@]}" "${idle_only[@]}")
for ((r = 0; r < rounds; r++)); do
  for entry in "${startable[@]}"; do
    label=${entry%%|*}
    read -r -a command <<<"${entry#*|}"
    "$windows" --timeout 20 --first-only --log "$work/$label-start.log" "${command[@]}" >"$work/start.out"
    Field map_ms <"$work/start.out" >>"$work/$label.start"
    pid=$(sed -n 's/^pid=//p' "$work/start.out")
    sleep 0.5
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null; timeout 5 tail --pid="$pid" -f /dev/null; }
    sleep 0.3
  done
done
for entry in "${startable[@]}"; do
  label=${entry%%|*}
  [ -s "$work/$label.start" ] || continue
  printf '   %-14s median %7s   all: %s\n' "$label" "$(Median <"$work/$label.start")" "$(echo $(cat "$work/$label.start"))"
  note "start.$label" "$(Median <"$work/$label.start")"
done

# --- CPU while playing -------------------------------------------------
# Every player gets the same 60 s file as its parameter; once its sound is on
# the null sink and 2 s more have passed, its CPU time is counted over the
# same window, beside what the X server and the sound server spend meanwhile.
echo
echo "== playing music.mp3 (128 kbit/s): CPU time over ${window} s once the sound has begun"
printf '%-14s %10s %8s %12s %14s %8s\n' program "own (ms)" "own %" "X server ms" "sound srv ms" window
playing=("${programs[@]}")
[ "$have_mpg123" = 1 ] && playing+=("mpg123|mpg123 -q -o pulse")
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

# --- pause, stop, seek and volume heard -------------------------------------
# The engine on its own (bench_output_latency): each operation given while a
# tone plays, the sink's monitor recorded to the sample; through the engine's
# PulseAudio stream and, for comparison, through SDL's PulseAudio driver.
echo
echo "== pause, resume, stop, seek and volume: ms until the sink changes, $rounds rounds"
echo "-- the engine's own PulseAudio stream"
"$latency" "$rounds" | tee "$work/latency.pulse" | sed 's/^/   /'
echo "-- the same through SDL2's PulseAudio driver"
"$latency" --sdl "$rounds" | sed 's/^/   /'
lat() { awk -v k="$1" 'index($0, k) == 1 { for (i = 1; i <= NF; i++) if ($i == "median") print $(i + 1) }' "$work/latency.pulse"; }
note pause "$(lat pause)"
note stop "$(lat 'stop (stream freed)')"
note seek "$(printf '%s\n%s\n' "$(lat 'seek into sound')" "$(lat 'seek into silence')" | Max)"
note volume "$(printf '%s\n%s\n' "$(lat 'volume 100 -> 0')" "$(lat 'volume 0 -> 100')" | Max)"

# The whole programs: each plays music.mp3 and is paused or stopped as its
# user would: Zefo by its hot keys F5 and F4 in the player window, and by
# MPRIS on a private session bus, which Audacious answers as well; qmmp by its
# own remote command, which starts a process of its own.
echo "-- the whole programs: ms from the command until the sink falls silent (median of $rounds)"
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null |
  { read -r a; read -r p; echo "BUS_ADDRESS='$a'; BUS_PID='$p'"; })"
if [ -z "${BUS_ADDRESS:-}" ]; then
  echo "   (dbus-daemon did not start: MPRIS figures left out)"
fi
Silences() { # Silences LABEL KEY SHOWN COMMAND...: rounds of pausing (or stopping) and resuming
  local label=$1 key=$2 shown=$3
  shift 3
  : >"$work/$label-$key.silence"
  local r
  for ((r = 0; r < rounds; r++)); do
    "$onset" --timeout 10 quiet "$@" | Field silence_ms >>"$work/$label-$key.silence"
    sleep 0.3
    Resume
    "$onset" --timeout 10 wait >/dev/null
    sleep 0.5
  done
  printf '   %-14s %-24s median %7s   all: %s\n' "$label" "$shown" "$(Median <"$work/$label-$key.silence")" \
    "$(echo $(cat "$work/$label-$key.silence"))"
  note "$key.$label" "$(Median <"$work/$label-$key.silence")"
}
Mpris() { DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS dbus-send --session --type=method_call --dest="org.mpris.MediaPlayer2.$1" /org/mpris/MediaPlayer2 "org.mpris.MediaPlayer2.Player.$2"; }
# HasName NAME: NAME is on the private bus within 10 s.
HasName() {
  local _
  for _ in $(seq 50); do
    DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "\"$1\"" && return 0
    sleep 0.2
  done
  return 1
}
for entry in "${programs[@]}"; do
  label=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  "$onset" silence >/dev/null
  DBUS_SESSION_BUS_ADDRESS=${BUS_ADDRESS:-} Start "$label-pause" "${command[@]}" "$media/music.mp3"
  if ! "$onset" --timeout 20 wait >/dev/null; then
    echo "   $label: no sound within 20 s"
    Stop "$PID"
    continue
  fi
  sleep 1
  case $label in
    zefo)
      player=$(ShownWindow "$PID")
      if [ -n "$player" ]; then
        Resume() { xdotool windowfocus --sync "$player" key F5; }
        Silences zefo keypause "F5 (pause)" xdotool windowfocus --sync "$player" key F5
        Silences zefo keystop "F4 (stop)" xdotool windowfocus --sync "$player" key F4
      fi
      if [ -n "${BUS_ADDRESS:-}" ] && HasName org.mpris.MediaPlayer2.zefo; then
        Resume() { Mpris zefo Play; }
        Silences zefo mprispause "MPRIS Pause" env DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" dbus-send --session \
          --type=method_call --dest=org.mpris.MediaPlayer2.zefo /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Pause
      fi
      ;;
    audacious*)
      if [ -n "${BUS_ADDRESS:-}" ] && HasName org.mpris.MediaPlayer2.audacious; then
        Resume() { Mpris audacious Play; }
        Silences "$label" mprispause "MPRIS Pause" env DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" dbus-send --session \
          --type=method_call --dest=org.mpris.MediaPlayer2.audacious /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Pause
      else
        echo "   $label: no MPRIS service on the bus"
      fi
      ;;
    qmmp)
      Resume() { qmmp --play >/dev/null 2>&1; }
      Silences qmmp mprispause "qmmp --pause" qmmp --pause
      ;;
  esac
  Stop "$PID"
done
[ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
BUS_PID=

# --- exit ---------------------------------------------------------------------
# SIGTERM (the session ending) to a Zefo that plays, and to an idle one: the
# time from the last file it writes (its settings and playlist, under
# XDG_CONFIG_HOME and HOME) until it is gone.
echo
echo "== exit: ms from the last file written at the exit (or the signal, when none is) until the process is gone, 3 rounds"
: >"$work/zefo.exit"
for ((r = 0; r < 3; r++)); do
  for state in playing idle; do
    if [ "$state" = playing ]; then Start zefo-exit "$zefo" "$media/music.mp3"; else Start zefo-exit "$zefo"; fi
    sleep 8
    "$exits" --timeout 10 "$PID" "$XDG_CONFIG_HOME" "$HOME" >"$work/exit.out"
    # Nothing written (settings unchanged): from the signal itself.
    after=$(Field after_write_ms <"$work/exit.out")
    echo "$state ${after:-$(Field exit_ms <"$work/exit.out")} $(Field exit_ms <"$work/exit.out")" >>"$work/zefo.exit"
    Stop "$PID"
  done
done
for state in playing idle; do
  after=$(awk -v s=$state '$1 == s && NF == 3 { print $2 }' "$work/zefo.exit")
  total=$(awk -v s=$state '$1 == s && NF >= 2 { print $NF }' "$work/zefo.exit")
  printf '   zefo %-8s after the last write: median %7s, all: %s   (signal to gone: median %s)\n' "$state" \
    "$(echo "$after" | Median)" "$(echo $after)" "$(echo "$total" | Median)"
  note "exit.$state" "$(echo "$after" | Median)"
done

# --- second start --------------------------------------------------------
# A first Zefo runs idle; each round starts `zefo tone.mp3` and takes the
# time until that second process has ended (the running player replies once
# it has loaded the file and started it) and until the tone is on the sink,
# by sample position.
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
if [ "$have_mpg123" = 1 ]; then
  for ((i = 0; i < 5; i++)); do
    "$onset" --timeout 10 run mpg123 -q -o pulse "$media/tone.mp3" >>"$work/mpg123-start.txt"
  done
fi
Stop "$first"
replies=$(sed -n 's/^exit_ms=\([0-9.]*\) exit_code=0$/\1/p' "$work/handoff.txt")
heard=$(Field position_ms <"$work/handoff.txt")
mheard=$(Field position_ms <"$work/mpg123-start.txt")
echo "second start ended (file playing): median $(echo "$replies" | Median), all: $(echo $replies)"
echo "tone on the sink:                  median $(echo "$heard" | Median), all: $(echo $heard)"
echo "reference, mpg123 start to sound:  median $(echo "$mheard" | Median), all: $(echo $mheard)"
note handoff "$(echo "$replies" | Median)"
note handoffheard "$(echo "$heard" | Median)"

if [ -x "$build/bench/bench_handoff" ]; then
  echo "-- bench_handoff (the second start's process alone, against a stand-in receiver)"
  (cd "$work" && "$build/bench/bench_handoff" --benchmark_min_time=1s 2>/dev/null) \
    | grep -E '^(SecondStart|ProcessStart|BM_)' | awk '{ printf "   %-36s %8s %s\n", $1, $2, $3 }'
fi

# --- labelling -----------------------------------------------------------
echo
echo "== labelling: bench_playlist (10,000 real files, exact durations and tags; all cores, then one)"
if [ -x "$build/bench/bench_playlist" ]; then
  (cd "$work" && "$build/bench/bench_playlist" --benchmark_filter='BM_LoadPlaylist/|BM_LabelOneThread/' \
      --benchmark_format=csv 2>/dev/null) >"$work/playlist.csv"
  (cd "$work" && taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')" "$build/bench/bench_playlist" \
      --benchmark_filter='BM_LoadPlaylist/' --benchmark_format=csv 2>/dev/null) | sed 's/^"BM_LoadPlaylist/"one core: BM_LoadPlaylist/' \
      >>"$work/playlist.csv"
  awk -F, '/^"(one core: )?BM_/ { gsub(/"/, "", $1); printf "   %-44s %10.0f entries/s\n", $1, $7 }' "$work/playlist.csv"
  note labels "$(awk -F, '/^"BM_LoadPlaylist\/design/ { printf "%.0f", $7 }' "$work/playlist.csv")"
  note labels1 "$(awk -F, '/^"one core: BM_LoadPlaylist\/design/ { printf "%.0f", $7 }' "$work/playlist.csv")"
  note labels1v2 "$(awk -F, '/^"one core: BM_LoadPlaylist\/id3v2/ { printf "%.0f", $7 }' "$work/playlist.csv")"
else
  echo "   bench_playlist not built"
fi

# --- a 100,000-entry playlist ---------------------------------------------
# The saved playlist holds 100,000 real short files (hard links to the test
# fixtures, eight formats and tags); the time from the end of the splash's six
# seconds until the player window is shown with all of them labelled, and
# the memory then.
echo
echo "== a 100,000-entry saved playlist: ms from the splash's end until the player window shows it"
fixtures=$build/fixtures
[ -s "$fixtures/tone_5s.ogg" ] || bash "$tree/tests/fixtures/make_fixtures.sh" "$fixtures" >/dev/null
shorts=(cbr128_5s.mp3 cbr128_noinfo_5s.mp3 id3v2_and_v1_5s.mp3 mono_22k_3s.mp3 layer2_5s.mp2 tone_5s.ogg
        mono_22k_3s.ogg tone_44k_stereo_16_5s.wav)
mkdir -p "$work/files" "$HOME/Documents/Zefo"
perl -e '
  my ($from, $to, @names) = @ARGV;
  open(my $list, ">", "$to/../100000.plf") or die;
  for my $i (0 .. 99999) {
    my $name = $names[$i % @names];
    my $path = sprintf("%s/%06d-%s", $to, $i, $name);
    link("$from/$name", $path) or die "$path: $!";
    print $list "$path\r\n";
  }' "$fixtures" "$work/files" "${shorts[@]}"
cp "$work/100000.plf" "$HOME/Documents/Zefo/default.plf"
for name in "${shorts[@]}"; do cat "$fixtures/$name" >/dev/null; done  # page cache warm, as for labelling
StartWatched zefo-100000 "$zefo"
wait "$WATCHER" 2>/dev/null
m=$(Field map_ms <"$work/zefo-100000.windows") n=$(Field next_map_ms <"$work/zefo-100000.windows")
if [ -n "$m" ] && [ -n "$n" ]; then
  shown=$(echo "$n - $m - 6000" | bc -l)
  sleep 1
  echo "   shown $shown ms after the splash's end; then PSS $(Mb "$(Pss "$PID")") MB, PSS alone $(Mb "$(bash "$here/pss_alone.sh" "$PID" "$XVFB_PID" "$PULSE_PID" "$TRAYER_PID")") MB"
  note list100000 "$shown"
else
  echo "   the player window was not shown (see $work/zefo-100000.log)"
fi
Stop "$PID"
rm -f "$HOME/Documents/Zefo/default.plf"

# --- summary ---------------------------------------------------------------
# verdict FIGURE CONDITION: "met" when FIGURE is a number and CONDITION holds.
verdict() { [[ $1 =~ ^-?[0-9.]+$ ]] && [ "$(echo "$2" | bc -l 2>/dev/null)" = 1 ] && echo met || echo "NOT met"; }
row() { printf '| %-52s | %-14s | %-30s | %-8s |\n' "$1" "$2" "$3" "$4"; }
peer() { # peer KEY UNIT: the peers' figures for KEY
  local out="" label v
  for label in audacious audacious-qt qmmp mpg123 qt6-floor; do
    v=$(figure "$1.$label")
    [ "$v" = nan ] && v=""
    [ -n "$v" ] && out+="$label $v$2, "
  done
  echo "${out%, }"
}
echo
echo "== summary"
row target Zefo peers verdict
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..54})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})"
v=$(figure ratio)
row "CPU playing <= mpg123 -o pulse (Zefo / mpg123 <= 1.0)" "${v:-n/a}" "$(peer playcpu ' ms')" "$(verdict "$v" "$v <= 1")"
v=$(figure playsnd.zefo) m=$(figure playsnd.mpg123)
row "  sound server's CPU <= mpg123's (ms)" "${v:-n/a}" "mpg123 ${m:-n/a}" "$(verdict "$v" "$v <= ${m:-0}")"
for k in pause stop seek; do
  v=$(figure $k)
  row "$k heard within 30 ms (engine, median)" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 30")"
done
v=$(figure volume)
row "volume change heard within 50 ms (engine, median)" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 50")"
v=$(figure keypause.zefo)
row "  F5 (pause) in the player window, to silence" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 30")"
v=$(figure keystop.zefo)
row "  F4 (stop) in the player window, to silence" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 30")"
v=$(figure mprispause.zefo)
row "  pause by MPRIS (qmmp: qmmp --pause), to silence" "${v:-n/a} ms" "$(peer mprispause ' ms')" "$(verdict "$v" "$v <= 30")"
z=$(figure pssalone.zefo) f=$(figure pssalone.qt6-floor)
row "idle PSS alone <= Qt 6 floor + 2 MB" "${z:-n/a} MB" "floor ${f:-n/a} MB; $(peer pssalone ' MB' | sed 's/, qt6-floor.*//')" \
  "$(verdict "$z" "$z <= ${f:-0} + 2")"
v=$(figure heap.zefo)
row "  heap after start-up (MB)" "${v:-n/a} MB" "$(peer heap ' MB')" "(see note)"
z=$(figure start.zefo) a=$(figure start.audacious)
row "splash mapped <= 0.75 x Audacious GTK's first window" "${z:-n/a} ms" "$(peer start ' ms')" \
  "$(verdict "$z" "$z <= 0.75 * ${a:-0}")"
v=$(figure splash)
row "splash shown 6000 ms within 50 ms" "${v:-n/a} ms" "" "$(verdict "$v" "($v - 6000)^2 <= 2500")"
for state in playing idle; do
  v=$(figure exit.$state)
  row "exit within 50 ms after the last file written ($state)" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 50")"
done
v=$(figure labels)
row "labelling >= 75,000 entries/s, exact durations" "${v:-n/a}/s" "" "$(verdict "$v" "$v >= 75000")"
for k in labels1 labels1v2; do
  v=$(figure $k)
  [ $k = labels1 ] && what="the design's files" || what="ID3v2-tagged MP3"
  row "  one core >= 50,000 entries/s ($what)" "${v:-n/a}/s" "" "$(verdict "$v" "$v >= 50000")"
done
v=$(figure handoffheard)
row "second start's file heard within 30 ms" "${v:-n/a} ms" "mpg123's own start $(echo "$mheard" | Median) ms" \
  "$(verdict "$v" "$v <= 30")"
v=$(figure list100000)
row "100,000-entry playlist shown within 1.5 s after the splash" "${v:-n/a} ms" "" "$(verdict "$v" "$v <= 1500")"
