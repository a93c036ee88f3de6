#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder above it.
# The floors, bottom first (docs/architecture.md draws them):
#   1 settings   2 taginfo/tags, playback/engine, ui/file_types   3 playlist
#   4 taginfo    5 playback   6 app, playback/mpris   7 ui
# A folder includes its own headers and those of lower floors; folders on
# one floor do not include each other. src/app/main.cpp, where the start-up
# meets the windows, is the one file that includes ui.
set -euo pipefail
cd "$(dirname "$0")/../src"

floor_of() {
  case "$1" in
    settings) echo 1 ;;
    taginfo/tags | playback/engine | ui/file_types) echo 2 ;;
    playlist) echo 3 ;;
    taginfo) echo 4 ;;
    playback) echo 5 ;;
    app | playback/mpris) echo 6 ;;
    ui) echo 7 ;;
    *) echo 0 ;;
  esac
}

status=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  own=$(floor_of "$folder")
  if [ "$own" = 0 ]; then
    echo "$file: the folder $folder has no floor in scripts/check_layers.sh"
    status=1
    continue
  fi
  while IFS=: read -r line header; do
    target=$(dirname "$header")
    [ "$target" = "$folder" ] && continue
    [ "$file" = app/main.cpp ] && [ "$target" = ui ] && continue
    theirs=$(floor_of "$target")
    if [ "$theirs" = 0 ] || [ "$theirs" -ge "$own" ]; then
      echo "src/$file:$line: includes $header from floor $theirs, but $folder is on floor $own"
      status=1
    fi
  done < <(grep -n -o -E '^#include "[^"]+"' "$file" | sed -E 's/^([0-9]+):#include "(.*)"$/\1:\2/')
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

[ "$status" = 0 ] && echo "layers: every include runs downwards"
exit "$status"
