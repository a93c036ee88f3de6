// libsndfile, loaded on first use rather than linked, so that its codec
// libraries are not mapped into a player that never opens a WAV file.

#pragma once

#include <sndfile.h>

namespace zefo::engine {

struct SndfileLibrary {
  decltype(&sf_open_virtual) open_virtual;
  decltype(&sf_close) close;
  decltype(&sf_command) command;
  decltype(&sf_readf_short) readf_short;
  decltype(&sf_seek) seek;
};

// Loads the library on the first call, once per process; every later call
// returns the same table. Null when the library or one of its functions is missing.
const SndfileLibrary* Sndfile();

}  // namespace zefo::engine
