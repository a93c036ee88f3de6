# The image list, window icon and tray frames: SVG files compiled into the library.
target_sources(zefo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icons.qrc)
