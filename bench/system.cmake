# Helpers of the whole-program benchmarks (bench/system/run.sh).
# bench_sound_onset times the start of sound on a PulseAudio monitor source.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ZEFO_PULSE_SIMPLE QUIET IMPORTED_TARGET libpulse-simple)
endif()
if(ZEFO_PULSE_SIMPLE_FOUND)
  find_package(Threads REQUIRED)
  add_executable(bench_sound_onset ${CMAKE_CURRENT_LIST_DIR}/system/sound_onset.cpp)
  target_link_libraries(bench_sound_onset PRIVATE PkgConfig::ZEFO_PULSE_SIMPLE Threads::Threads zefo_warnings)
else()
  message(STATUS "bench/system: libpulse-simple not found, sound_onset not built")
endif()

# The least a Qt 6 Widgets tray program costs in memory, for comparison.
find_package(Qt6 QUIET COMPONENTS Widgets)
if(TARGET Qt6::Widgets)
  add_executable(bench_qt_floor ${CMAKE_CURRENT_LIST_DIR}/system/qt_floor.cpp)
  target_link_libraries(bench_qt_floor PRIVATE Qt6::Widgets)
endif()
