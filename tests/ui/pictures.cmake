zefo_add_test(ui_pictures_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
  LIBS zefo_ui Qt6::Svg)
include(${CMAKE_CURRENT_LIST_DIR}/screenshots.cmake)
