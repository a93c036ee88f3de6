zefo_add_test(ui_options_test GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fake_player_window.h
    ${CMAKE_CURRENT_LIST_DIR}/opt_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/opt_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_visibility_test.cpp
  LIBS zefo_ui)
# HelperClick looks for the read-me beside the executable.
add_custom_command(TARGET ui_options_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/ui/ReadMe.txt
          $<TARGET_FILE_DIR:ui_options_test>/ReadMe.txt)
