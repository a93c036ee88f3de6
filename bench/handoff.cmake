# The second start's hand-off: from starting `zefo <file>` until the running
# instance's receiver has been notified and has replied.
if(NOT TARGET zefo OR NOT benchmark_FOUND)
  return()
endif()
add_executable(bench_handoff ${CMAKE_CURRENT_LIST_DIR}/handoff_second_start.cpp)
target_compile_definitions(bench_handoff PRIVATE ZEFO_EXECUTABLE="$<TARGET_FILE:zefo>")
target_link_libraries(bench_handoff PRIVATE zefo_app benchmark::benchmark zefo_warnings)
add_dependencies(bench_handoff zefo zefo-player)
