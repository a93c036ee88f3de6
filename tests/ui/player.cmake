# The player window: its display-free rules, the window itself offscreen, the
# start with the five windows, and the real program under Xvfb.
add_library(zefo_player_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/player_test_support.cpp
            ${CMAKE_CURRENT_LIST_DIR}/player_test_support.h)
target_include_directories(zefo_player_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zefo_player_test_support PUBLIC zefo_ui zefo_settings PRIVATE zefo_warnings)

zefo_add_test(ui_player_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_logic_test.cpp
  LIBS zefo_ui)
zefo_add_test(ui_player_menu_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_menu_test.cpp
  LIBS zefo_ui)
zefo_add_test(ui_player_window_test GUI MEDIA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_window_test.cpp
  LIBS zefo_ui zefo_player_test_support)
zefo_add_test(ui_player_start_test GUI MEDIA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_start_test.cpp
  LIBS zefo_ui zefo_app zefo_player_test_support)

# The real zefo driven from outside on an X display.
foreach(name player_process_test player_tray_process_test)
  zefo_add_test(ui_${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/player_x_session.cpp
            ${CMAKE_CURRENT_LIST_DIR}/player_x_session.h
    LIBS zefo_settings)
  add_dependencies(ui_${name} zefo)
endforeach()

# The player window and the tray menu as pictures (scripts/screenshots.sh).
add_executable(zefo_player_screenshots ${CMAKE_CURRENT_LIST_DIR}/player_screenshots_tool.cpp
               ${CMAKE_CURRENT_LIST_DIR}/screenshot_file.cpp ${CMAKE_CURRENT_LIST_DIR}/screenshot_file.h)
target_link_libraries(zefo_player_screenshots PRIVATE zefo_ui zefo_warnings)
