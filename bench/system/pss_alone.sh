#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a process's PSS would be if no program outside a given set mapped the
# same files: PSS depends on every process of the machine that maps a page, so
# a Qt program measured while other Qt programs run looks smaller than it
# would be alone on its desktop.
#   pss_alone.sh PID [PID...]
# The first PID is measured; the others are the processes of its own desktop
# (display, sound server, tray). A file mapped by none of them counts with its
# whole RSS, one they share counts with its PSS, anonymous memory with its PSS.
# Prints the estimate in kB.
set -euo pipefail
pid=${1:?PID}
shift
shared=$(for other in "$@"; do awk 'NF >= 6 && $6 ~ /^\// { print $6 }' "/proc/$other/maps" 2>/dev/null; done | sort -u)
awk -v shared="$shared" '
  BEGIN { n = split(shared, list, "\n"); for (i = 1; i <= n; i++) known[list[i]] = 1 }
  /^[0-9a-f]+-[0-9a-f]+ / { file = (NF >= 6 && $6 ~ /^\//) ? $6 : ""; next }
  /^Rss:/ { rss = $2; next }
  /^Pss:/ { total += (file != "" && !(file in known)) ? rss : $2 }
  END { print total }
' "/proc/$pid/smaps"
