# The player window, its menus, tool bar and tray icon, the info line's widget,
# and the creation of the five windows with the deferred start.
target_sources(zefo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/info_view.cpp ${CMAKE_CURRENT_LIST_DIR}/info_view.h
  ${CMAKE_CURRENT_LIST_DIR}/main_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/main_windows.h
  ${CMAKE_CURRENT_LIST_DIR}/player_deferred_start.cpp ${CMAKE_CURRENT_LIST_DIR}/player_deferred_start.h
  ${CMAKE_CURRENT_LIST_DIR}/player_actions.cpp ${CMAKE_CURRENT_LIST_DIR}/player_actions.h
  ${CMAKE_CURRENT_LIST_DIR}/player_commands.h
  ${CMAKE_CURRENT_LIST_DIR}/player_dialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/player_dialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/player_geometry.cpp ${CMAKE_CURRENT_LIST_DIR}/player_geometry.h
  ${CMAKE_CURRENT_LIST_DIR}/player_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/player_layout.h
  ${CMAKE_CURRENT_LIST_DIR}/player_list_view.cpp ${CMAKE_CURRENT_LIST_DIR}/player_list_view.h
  ${CMAKE_CURRENT_LIST_DIR}/player_menu_table.cpp ${CMAKE_CURRENT_LIST_DIR}/player_menu_table.h
  ${CMAKE_CURRENT_LIST_DIR}/player_settings.cpp ${CMAKE_CURRENT_LIST_DIR}/player_settings.h
  ${CMAKE_CURRENT_LIST_DIR}/player_slider.cpp ${CMAKE_CURRENT_LIST_DIR}/player_slider.h
  ${CMAKE_CURRENT_LIST_DIR}/player_window.cpp ${CMAKE_CURRENT_LIST_DIR}/player_window.h
  ${CMAKE_CURRENT_LIST_DIR}/player_x11.cpp ${CMAKE_CURRENT_LIST_DIR}/player_x11.h
  ${CMAKE_CURRENT_LIST_DIR}/show_in_front.cpp ${CMAKE_CURRENT_LIST_DIR}/show_in_front.h
  ${CMAKE_CURRENT_LIST_DIR}/tray_animation.cpp ${CMAKE_CURRENT_LIST_DIR}/tray_animation.h
  ${CMAKE_CURRENT_LIST_DIR}/tray_icon.cpp ${CMAKE_CURRENT_LIST_DIR}/tray_icon.h)
target_link_libraries(zefo_ui PUBLIC zefo_playback zefo_playlist zefo_taginfo zefo_settings)

# The task-bar hints go to an X11 window manager directly.
pkg_check_modules(ZEFO_XCB IMPORTED_TARGET xcb)
if(ZEFO_XCB_FOUND)
  target_compile_definitions(zefo_ui PRIVATE ZEFO_HAVE_XCB)
  target_link_libraries(zefo_ui PRIVATE PkgConfig::ZEFO_XCB)
endif()

# MainWindows is the start-up's extension point (startup_windows.h) and takes
# the hand-off from its HandoffServer; the commands' error box is the event
# loop's (zefo_application.h).
target_link_libraries(zefo_ui PUBLIC zefo_app)
