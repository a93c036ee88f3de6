#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole suite and the fuzzers once with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs every test in that
# build, then runs each fuzzer from its seeds and the corpus kept in
# fuzz/corpus/, for a fixed time (ZEFO_FUZZ_SECONDS, 30 s each unless set) or
# a fixed number of inputs when one is given.
# Usage: scripts/sanitize.sh [fuzzer inputs]
# The build lands in build/sanitize (ZEFO_SANITIZE_BUILD_DIR sets another);
# setup.sh installs clang and its sanitizer and libFuzzer runtimes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEFO_SANITIZE_BUILD_DIR:-$here/build/sanitize}
runs=${1:-}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
bash "$here/scripts/setup.sh" test "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  -DZEFO_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

# Qt, fontconfig and the sound libraries keep memory to the end on purpose;
# leaks are not what this run looks for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ZEFO_BUILD_DIR=$build bash "$here/scripts/test.sh"
if [ -n "$runs" ]; then
  bash "$here/fuzz/run.sh" "$build" "$runs"
else
  bash "$here/fuzz/run.sh" "$build" --seconds "${ZEFO_FUZZ_SECONDS:-30}"
fi
