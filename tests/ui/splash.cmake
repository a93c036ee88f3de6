zefo_add_test(ui_splash_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/splash_window_test.cpp
  LIBS zefo_ui)
