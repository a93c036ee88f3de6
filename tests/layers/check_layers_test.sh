#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The floors hold from both sides: scripts/check_layers.sh fails on an upward
# include in every spelling, and a library's include root shows only its own
# folder, so the compiler refuses the same include.
# Usage: check_layers_test.sh SOURCE_DIR BINARY_DIR CXX [QT_CORE_INCLUDE_DIR...]
set -euo pipefail
source_dir=$1
binary_dir=$2
cxx=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tree/scripts"
cp "$source_dir/scripts/check_layers.sh" "$work/tree/scripts/"
cp -r "$source_dir/src" "$work/tree/src"
if ! bash "$work/tree/scripts/check_layers.sh" >"$work/clean.log" 2>&1; then
  echo "FAIL: the tree as it is does not pass:"; cat "$work/clean.log"; failures=$((failures + 1))
fi

spellings=(
  '#include "playback/transport.h"'
  '#include <playback/transport.h>'
  ' #include "playback/transport.h"'
  '# include "playback/transport.h"'
  '  #  include  <playback/transport.h>'
  '#include "../playback/transport.h"'
  '#include "tags/id3v1.h"'
)
for spelling in "${spellings[@]}"; do
  planted=$work/tree/src/settings/planted.h
  printf '#pragma once\n%s\n' "$spelling" >"$planted"
  if bash "$work/tree/scripts/check_layers.sh" >"$work/planted.log" 2>&1; then
    echo "FAIL: the check let through [$spelling]"; failures=$((failures + 1))
  elif ! grep -q 'src/settings/planted.h:2:' "$work/planted.log"; then
    echo "FAIL: the check did not name the planted line for [$spelling]:"; cat "$work/planted.log"
    failures=$((failures + 1))
  fi
  rm -f "$planted"
done
# A folder on the same floor counts as much as one above.
printf '#include "engine/bass.h"\n' >"$work/tree/src/tags/planted.cpp"
if bash "$work/tree/scripts/check_layers.sh" >/dev/null 2>&1; then
  echo "FAIL: tags may include engine, a folder on its own floor"; failures=$((failures + 1))
fi
rm -f "$work/tree/src/tags/planted.cpp"

# The compiler, with the include roots zefo_settings' sources get.
roots=(-I "$binary_dir/include_roots/settings")
for qt in "$@"; do roots+=(-isystem "$qt"); done
compile() { printf '%s\n' "$1" | "$cxx" -std=c++20 -fsyntax-only -fPIC "${roots[@]}" -x c++ - >"$work/cc.log" 2>&1; }
if ! compile '#include "settings/keys.h"'; then
  echo "FAIL: a library's own header does not compile through its root:"; cat "$work/cc.log"; failures=$((failures + 1))
fi
for spelling in '#include "playback/transport.h"' '#include <playback/transport.h>' '# include "ui/main_windows.h"'; do
  if compile "$spelling"; then
    echo "FAIL: [$spelling] compiles with the settings library's include root"; failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every planted upward include fails the check and the build"
