#!/usr/bin/env bash
# Runs every fuzzer of a build made with -DZEFO_FUZZ=ON for a fixed number of
# inputs, starting from its seed corpus; a crash, a failed check or a hang
# fails the run and leaves the input that caused it in the current folder.
# Usage: fuzz/run.sh BUILD_DIR RUNS [more libFuzzer options...]
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR RUNS}
runs=${2:?usage: run.sh BUILD_DIR RUNS}
shift 2
for name in plf settings id3v1 engine; do
  corpus=$(mktemp -d)
  cp -r "$build/fuzz/seeds/$name/." "$corpus/"
  echo "fuzz_$name: $runs inputs"
  "$build/fuzz/fuzz_$name" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$@" "$corpus" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  rm -rf "$corpus"
  [ "$status" -eq 0 ] || { echo "fuzz_$name failed"; exit "$status"; }
done
