#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Replaces the corpus kept in fuzz/corpus/ by the minimised corpus of the
# last fuzz/run.sh in BUILD_DIR (the kept one merged with what that run
# found), so that it can be committed and the next run starts from there.
# Usage: fuzz/grow_corpus.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: grow_corpus.sh BUILD_DIR}
grown=$build/fuzz/corpus-grown
[ -d "$grown" ] || { echo "no $grown: run fuzz/run.sh $build first"; exit 1; }
for dir in "$grown"/*/; do
  name=$(basename "$dir")
  rm -rf "$here/corpus/$name"
  mkdir -p "$here/corpus/$name"
  cp -r "$dir." "$here/corpus/$name/"
  echo "$name: $(find "$here/corpus/$name" -type f | wc -l) inputs, $(du -sh "$here/corpus/$name" | cut -f1)"
done
