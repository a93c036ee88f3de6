# The transport, the track-bar models, the segment loop and the engine's
# start and shutdown steps.
add_library(zefo_playback STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_lifecycle.h
  ${CMAKE_CURRENT_LIST_DIR}/segment_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/segment_loop.h
  ${CMAKE_CURRENT_LIST_DIR}/track_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/track_bar.h
  ${CMAKE_CURRENT_LIST_DIR}/transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport.h
  ${CMAKE_CURRENT_LIST_DIR}/transport_advance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport_advance.h
  ${CMAKE_CURRENT_LIST_DIR}/transport_segment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport_timer.cpp)
set_target_properties(zefo_playback PROPERTIES AUTOMOC ON)
target_include_directories(zefo_playback PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zefo_playback PUBLIC zefo_engine zefo_playlist zefo_taginfo zefo_settings Qt6::Core
                      PRIVATE zefo_warnings)
