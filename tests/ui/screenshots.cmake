# A small tool that renders the pictures and the windows to PNG files
# (scripts/screenshots.sh runs it).
add_executable(zefo_screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots_tool.cpp
               ${CMAKE_CURRENT_LIST_DIR}/screenshot_file.cpp ${CMAKE_CURRENT_LIST_DIR}/screenshot_file.h)
target_link_libraries(zefo_screenshots PRIVATE zefo_ui zefo_warnings)
