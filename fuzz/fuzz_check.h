// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzzers check: a failed condition is reported with its line and
// ends the run, so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define ZEFO_FUZZ_CHECK(condition)                                                            \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
