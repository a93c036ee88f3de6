#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sums the proportional set size of a process by what is mapped:
#   pss_by_mapping.sh PID|SMAPS_FILE
# prints "kB name" per file (or [heap], [stack], ...), largest first, then
# the total; mappings without a name are counted as [anon].
set -euo pipefail
src=${1:?PID or smaps file}
[ -f "$src" ] || src=/proc/$src/smaps
awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]"; for (i = 7; i <= NF; i++) name = name " " $i; next }
  /^Pss:/ { pss[name] += $2 }
  END { for (n in pss) if (pss[n] > 0) printf "%8d %s\n", pss[n], n }
' "$src" | sort -rn | awk '{ total += $1; print } END { printf "%8d TOTAL\n", total }'
