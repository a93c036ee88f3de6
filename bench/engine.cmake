# Engine benchmarks: probes per second per format (Google Benchmark), and the
# CPU cost of decoding against Debian's mpg123 and oggdec (a small program).
if(NOT TARGET zefo_engine)
  return()
endif()
set(engine_bench_defs
  ZEFO_BENCH_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures"
  ZEFO_FIXTURE_SCRIPT="${CMAKE_SOURCE_DIR}/tests/fixtures/make_fixtures.sh")

add_executable(bench_engine_decode ${CMAKE_CURRENT_LIST_DIR}/engine_decode_cost.cpp)
target_compile_definitions(bench_engine_decode PRIVATE ${engine_bench_defs})
target_link_libraries(bench_engine_decode PRIVATE zefo_engine zefo_warnings)

if(benchmark_FOUND)
  add_executable(bench_engine_probe ${CMAKE_CURRENT_LIST_DIR}/engine_probe.cpp)
  target_compile_definitions(bench_engine_probe PRIVATE ${engine_bench_defs})
  target_link_libraries(bench_engine_probe PRIVATE zefo_engine benchmark::benchmark_main zefo_warnings)
endif()
