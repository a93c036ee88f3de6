#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source folder includes a header of a folder above it, or of
# another folder on its own floor. The floors, bottom first
# (docs/architecture.md draws them):
#    1 settings
#    2 tags, engine, file_types
#    3 playlist
#    4 taginfo, handoff
#    5 playback
#    6 app, mpris
#    7 x11
#    8 widgets
#    9 dialogs, tray
#   10 player
#   11 ui
# Every spelling of an include counts: quotes or angle brackets, blanks
# before or after the "#", and a path that climbs out of its folder with "..".
# The build enforces the same from the other side: a library sees only the
# headers of the libraries it links.
set -euo pipefail
cd "$(dirname "$0")/../src"

floor_of() {
  case "$1" in
    settings) echo 1 ;;
    tags | engine | file_types) echo 2 ;;
    playlist) echo 3 ;;
    taginfo | handoff) echo 4 ;;
    playback) echo 5 ;;
    app | mpris) echo 6 ;;
    x11) echo 7 ;;
    widgets) echo 8 ;;
    dialogs | tray) echo 9 ;;
    player) echo 10 ;;
    ui) echo 11 ;;
    *) echo 0 ;;
  esac
}

status=0
while IFS= read -r file; do
  folder=${file%%/*}
  own=$(floor_of "$folder")
  if [ "$own" = 0 ] || [ "$folder" = "$file" ]; then
    echo "src/$file: the folder $folder has no floor in scripts/check_layers.sh"
    status=1
    continue
  fi
  while IFS=: read -r line header; do
    case "/$header/" in
      */../*)
        echo "src/$file:$line: includes $header, a path out of its folder"
        status=1
        continue
        ;;
    esac
    case "$header" in */*) ;; *) continue ;; esac
    target=${header%%/*}
    [ "$target" = "$folder" ] && continue
    theirs=$(floor_of "$target")
    # Not one of ours: a system or library header such as <QtCore/QObject>.
    [ "$theirs" = 0 ] && [ ! -d "$target" ] && continue
    if [ "$theirs" = 0 ] || [ "$theirs" -ge "$own" ]; then
      echo "src/$file:$line: includes $header from floor $theirs, but $folder is on floor $own"
      status=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">].*$/\1:\2/')
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

[ "$status" = 0 ] && echo "layers: every include runs downwards"
exit "$status"
