#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Zefo in a Wayland session, under a real compositor (weston's headless
# backend): without XWayland it runs on Qt's Wayland platform, with XWayland
# it deliberately runs on X11 through it. Either way it starts, answers a
# second start's hand-off and ends cleanly. Exits 77 where weston cannot run.
# Usage: wayland_session.sh ZEFO
set -euo pipefail
zefo=${1:?usage: wayland_session.sh ZEFO}
command -v weston >/dev/null || { echo "no weston here"; exit 77; }
work=$(mktemp -d /tmp/zefo-wayland-XXXXXX)
chmod 700 "$work"
weston_pid=
player_pid=
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/player.err" ] && cat "$work/player.err" >&2; exit 1; }

# Starts weston in $work/compositor ($1: extra options); sets weston_pid,
# WAYLAND_DISPLAY and, with XWayland, xdisplay.
start_weston() {
  mkdir -p "$work/compositor"
  chmod 700 "$work/compositor"
  XDG_RUNTIME_DIR=$work/compositor weston --backend=headless-backend.so --socket=zefo-test --idle-time=0 \
    --log="$work/weston.log" "$@" &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/compositor/zefo-test" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log"; echo "weston cannot run here"; exit 77; }
    sleep 0.1
  done
  [ -S "$work/compositor/zefo-test" ] || { echo "weston did not start"; exit 77; }
  xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | tail -1)
}

stop_weston() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=
  rm -rf "$work/compositor" "$work/user"
}

# Runs zefo in the session ($1: DISPLAY or ""), checks the platform plugin
# it loaded ($2) and a second start's hand-off.
run_player() {
  local display=$1 plugin=$2 user=$work/user
  mkdir -p "$user/home" "$user/config" "$user/data" "$user/run"
  chmod 700 "$user/run"
  local -a env=(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_SOCKET HOME="$user/home" XDG_CONFIG_HOME="$user/config"
                XDG_DATA_HOME="$user/data" XDG_RUNTIME_DIR="$user/run" XDG_SESSION_TYPE=wayland
                WAYLAND_DISPLAY="$work/compositor/zefo-test" SDL_AUDIODRIVER=dummy
                ZEFO_MESSAGE_LOG="$user/messages.log")
  [ -n "$display" ] && env+=(DISPLAY="$display")
  "${env[@]}" "$zefo" 2>"$work/player.err" &
  player_pid=$!
  for _ in $(seq 300); do
    [ -S "$user/run/zefo/handoff.socket" ] && break
    kill -0 "$player_pid" 2>/dev/null || fail "zefo ended at its start"
    sleep 0.1
  done
  [ -S "$user/run/zefo/handoff.socket" ] || fail "zefo did not start"
  grep -q "platforms/$plugin" "/proc/$player_pid/maps" || fail "zefo does not run on $plugin"
  "${env[@]}" "$zefo" "$user/home/song.mp3" 2>"$work/second.err" || fail "the second start failed"
  [ ! -s "$work/second.err" ] || { cat "$work/second.err"; fail "the running player did not answer"; }
  grep -qx "$user/home/song.mp3"$'\r' "$user/run/zefo/default.plf" || fail "the hand-off file"
  kill -TERM "$player_pid"
  wait "$player_pid" || fail "zefo did not end cleanly"
  player_pid=
  ! grep -qi "abort\|could not load the qt platform" "$work/player.err" || fail "Qt complained"
}

start_weston
run_player "" libqwayland
stop_weston
echo "Wayland without XWayland: Qt's Wayland platform"

if command -v Xwayland >/dev/null; then
  start_weston --xwayland
  [ -n "$xdisplay" ] || fail "weston gave no XWayland display"
  run_player "$xdisplay" libqxcb
  stop_weston
  echo "Wayland with XWayland: X11 through XWayland"
else
  echo "no Xwayland here: the XWayland road is not tried"
fi
