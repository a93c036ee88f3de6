# The splash window TSplash (it shares Bevel, DesignFont and CentreOnScreen
# with the options window).
target_sources(zefo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/splash_window.h
  ${CMAKE_CURRENT_LIST_DIR}/splash_window.cpp)
