# Playlist benchmarks: loading a playlist of real short files, sorting labels.
if(NOT benchmark_FOUND OR NOT TARGET zefo_playlist)
  return()
endif()
add_executable(bench_playlist playlist_load.cpp playlist_sort.cpp)
target_compile_definitions(bench_playlist PRIVATE
  ZEFO_BENCH_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures"
  ZEFO_BENCH_WORK_DIR="${CMAKE_BINARY_DIR}/bench-playlist"
  ZEFO_FIXTURE_SCRIPT="${CMAKE_SOURCE_DIR}/tests/fixtures/make_fixtures.sh")
target_link_libraries(bench_playlist PRIVATE zefo_playlist benchmark::benchmark_main zefo_warnings)
