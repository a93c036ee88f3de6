#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on the X display of the test run, driven from outside:
# the list on/off command (Ctrl+Alt+L) must leave the whole 71-pixel tool
# panel (buttons, position bar and info line) inside the window below the
# menu bar, and the list must come back 129 pixels high.
#
# Every widget gets its own X window (QT_USE_NATIVE_WINDOWS=1), so the
# geometry of the window's central area, the tool panel and the list can be
# read with xwininfo without any hook in the program.
#
# Usage: list_toggle_panel_fits.sh <path of zefo>
# Exit 77 (skipped) without a display, xdotool or xwininfo.
set -uo pipefail

zefo=${1:?path of zefo}
[ -n "${DISPLAY:-}" ] || { echo "skip: no X display"; exit 77; }
for tool in xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
xwininfo -root >/dev/null 2>&1 || { echo "skip: X display $DISPLAY does not answer"; exit 77; }

scratch=$(mktemp -d /tmp/zefo-e2e-list-XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$pid" ] && wait "$pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"

HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime \
  SDL_AUDIODRIVER=dummy QT_USE_NATIVE_WINDOWS=1 \
  "$zefo" >"$scratch/zefo.log" 2>&1 &
pid=$!

fail=0
check() { # check <description> <condition result 0/1>
  if [ "$2" = 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}

# Polls a command until it succeeds; the bound only keeps a broken program
# from hanging the run, nothing is measured.
poll() {
  local i
  for i in $(seq 600); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

player=
# With native child windows every widget carries the title too: the player
# window is the one whose parent is no window of the program.
find_player() {
  local ids w parent
  ids=$(xdotool search --all --onlyvisible --pid "$pid" --name '^"Zefo"$' 2>/dev/null) || return 1
  player=
  for w in $ids; do
    parent=$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [ -n "$parent" ] || continue
    grep -qx "$((parent))" <<<"$ids" || { player=$w; break; }
  done
  [ -n "$player" ]
}
if ! poll find_player; then
  echo "FAIL: no player window"
  cat "$scratch/zefo.log"
  xwininfo -root >/dev/null 2>&1 && echo "(the display still answers)" || echo "(the display does not answer now)"
  exit 1
fi

# Reads the tree under the player window into:
#   central_h: height of the child that holds the list, the volume bar and the panel
#   pan_y, pan_h: top and height of the tool panel inside it (the child with the
#                 tool bar, position bar and info line: three children)
#   list_h: height of the list (the central child with one child, its viewport)
read_layout() {
  local tree
  tree=$(xwininfo -id "$player" -tree 2>/dev/null) || return 1
  eval "$(awk '
    function geo(line,   g) { match(line, /[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+/); g = substr(line, RSTART, RLENGTH); return g }
    function depth(line) { match(line, /^ */); return RLENGTH }
    BEGIN { n = 0 }
    /^ *0x[0-9a-f]+ / {
      d = depth($0); g = geo($0)
      split(g, a, /[x+]/)
      id[n] = $1; dep[n] = d; w[n] = a[1]; h[n] = a[2]; y[n] = a[4]; kids[n] = 0
      n++
      next
    }
    /^ *[0-9]+ child/ { if (n > 0) kids[n - 1] = $1 + 0 }
    END {
      top = dep[0]
      # The central area: the tallest direct child of the player window.
      best = -1
      for (i = 0; i < n; i++) if (dep[i] == top && (best < 0 || h[i] > h[best])) best = i
      printf "central_h=%d\n", h[best]
      for (i = best + 1; i < n && dep[i] > top; i++) {
        if (dep[i] != dep[best + 1]) continue
        if (kids[i] == 3) printf "pan_y=%d\npan_h=%d\n", y[i], h[i]
        if (kids[i] == 1) printf "list_h=%d\n", h[i]
      }
    }' <<<"$tree")"
}

panel_inside() { # panel_inside <state>
  central_h=0; pan_y=-1; pan_h=0; list_h=0
  read_layout
  echo "  $1: central area height $central_h, tool panel top $pan_y height $pan_h, list height $list_h"
  [ "$pan_h" -gt 0 ] && [ "$pan_y" -ge 0 ] && [ $((pan_y + pan_h)) -le "$central_h" ]
}

panel_inside "first start, list shown"; check "the tool panel lies inside the window with the list shown" $?

toggle_list() {
  local before after
  before=$(xwininfo -id "$player" | awk '/Height:/ {print $2}')
  xdotool windowfocus --sync "$player" 2>/dev/null
  xdotool key --clearmodifiers ctrl+alt+l
  changed() { after=$(xwininfo -id "$player" | awk '/Height:/ {print $2}'); [ "$after" != "$before" ]; }
  poll changed
}

toggle_list || { echo "FAIL: Ctrl+Alt+L did not change the window's height"; exit 1; }
panel_inside "list hidden"; check "the tool panel (with the info line) lies inside the window with the list hidden" $?

toggle_list || { echo "FAIL: a second Ctrl+Alt+L did not change the window's height"; exit 1; }
panel_inside "list shown again"; check "the tool panel lies inside the window once the list is back" $?
[ "$list_h" -eq 129 ]; check "the list comes back 129 pixels high (got $list_h)" $?

exit "$fail"
