#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzzer of a build made with -DZEFO_FUZZ=ON, starting from its
# seed corpus and the corpus kept in fuzz/corpus/; a crash, a failed check or
# a hang fails the run and leaves the input that caused it in the current
# folder. What a run found that the kept corpus does not cover is merged,
# minimised, into BUILD_DIR/fuzz/corpus-grown/<fuzzer>/;
# fuzz/grow_corpus.sh BUILD_DIR copies it into fuzz/corpus/ to be committed,
# so the next run starts where this one left off.
# Usage: fuzz/run.sh BUILD_DIR RUNS [more libFuzzer options...]
#        fuzz/run.sh BUILD_DIR --seconds S [more libFuzzer options...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR RUNS|--seconds S}
shift
if [ "${1:-}" = --seconds ]; then
  seconds=${2:?usage: run.sh BUILD_DIR --seconds S}
  shift 2
  runs=""
else
  runs=${1:?usage: run.sh BUILD_DIR RUNS|--seconds S}
  shift
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grown=$build/fuzz/corpus-grown
rm -rf "$grown"
# Every fuzzer the build made (fuzz/CMakeLists.txt names them).
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] && [ -f "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  mkdir -p "$work/$name" "$grown/$name"
  cp -r "$build/fuzz/seeds/$name/." "$work/$name/"
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/$name/"
  if [ -n "$runs" ]; then
    n=$runs
    # The mimeapps.list editor writes a real list and store for every input:
    # a twentieth of the inputs takes it about as long as the others take.
    if [ "$name" = mimeapps ]; then n=$((runs / 20 + 1)); fi
    limit=(-runs="$n")
    echo "fuzz_$name: $n inputs"
  else
    limit=(-max_total_time="$seconds")
    echo "fuzz_$name: $seconds s"
  fi
  if ! "$fuzzer" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       "$@" "$work/$name" > "$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    echo "fuzz_$name failed"
    exit 1
  fi
  tail -n 1 "$work/$name.log"
  # The seeds, the kept corpus and what this run found, minimised into one.
  if ! "$fuzzer" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$grown/$name" "$work/$name" \
       > "$work/$name.merge.log" 2>&1; then
    tail -n 20 "$work/$name.merge.log"
    echo "fuzz_$name: the merge failed"
    exit 1
  fi
done
