# Whole-program benchmarks (bench/system/run.sh): this builds their one helper,
# which times the start of sound on a PulseAudio monitor source.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ZEFO_PULSE_SIMPLE QUIET IMPORTED_TARGET libpulse-simple)
endif()
if(NOT ZEFO_PULSE_SIMPLE_FOUND)
  message(STATUS "bench/system: libpulse-simple not found, sound_onset not built")
  return()
endif()
find_package(Threads REQUIRED)
add_executable(bench_sound_onset ${CMAKE_CURRENT_LIST_DIR}/system/sound_onset.cpp)
target_link_libraries(bench_sound_onset PRIVATE PkgConfig::ZEFO_PULSE_SIMPLE Threads::Threads zefo_warnings)
