# zefo_engine: the audio engine behind bass.h.
set(dir ${CMAKE_CURRENT_LIST_DIR})
add_library(zefo_engine STATIC
  ${dir}/bass.cpp ${dir}/bass.h
  ${dir}/engine/byte_source.cpp ${dir}/engine/byte_source.h
  ${dir}/engine/sniff.cpp ${dir}/engine/sniff.h
  ${dir}/engine/decoder.h ${dir}/engine/open_decoder.cpp
  ${dir}/engine/mpeg_decoder.cpp
  ${dir}/engine/vorbis_decoder.cpp
  ${dir}/engine/wave_decoder.cpp
  ${dir}/engine/rate_converter.cpp ${dir}/engine/rate_converter.h
  ${dir}/engine/pcm_ring.cpp ${dir}/engine/pcm_ring.h
  ${dir}/engine/stream.cpp ${dir}/engine/stream.h
  ${dir}/engine/output.cpp ${dir}/engine/output.h
  ${dir}/engine/stream_table.cpp ${dir}/engine/stream_table.h
  ${dir}/engine/engine.cpp ${dir}/engine/engine.h)
target_include_directories(zefo_engine PUBLIC ${dir})
target_link_libraries(zefo_engine
  PUBLIC Threads::Threads
  PRIVATE PkgConfig::MPG123 PkgConfig::VORBISFILE PkgConfig::SNDFILE PkgConfig::SDL2 zefo_warnings)
