#!/usr/bin/env bash
# Runs every fuzzer of a build made with -DZEFO_FUZZ=ON for a fixed number of
# inputs, starting from its seed corpus; a crash, a failed check or a hang
# fails the run and leaves the input that caused it in the current folder.
# Usage: fuzz/run.sh BUILD_DIR RUNS [more libFuzzer options...]
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR RUNS}
runs=${2:?usage: run.sh BUILD_DIR RUNS}
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in plf m3u_pls settings id3v1 id3v2 vorbis_comment vorbis_length engine mimeapps desktop_exec; do
  mkdir "$work/$name"
  cp -r "$build/fuzz/seeds/$name/." "$work/$name/"
  n=$runs
  # The mimeapps.list editor writes a real list and store for every input:
  # a twentieth of the inputs takes it about as long as the others take.
  if [ "$name" = mimeapps ]; then n=$((runs / 20 + 1)); fi
  echo "fuzz_$name: $n inputs"
  if ! "$build/fuzz/fuzz_$name" -runs="$n" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       "$@" "$work/$name" > "$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    echo "fuzz_$name failed"
    exit 1
  fi
  tail -n 1 "$work/$name.log"
done
