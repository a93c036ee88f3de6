# The transport, its track bars, the choice of the next entry, the segment
# loop and the engine's start and shutdown, driven on the real engine.
add_library(zefo_transport_harness STATIC transport_harness.cpp transport_harness.h)
target_link_libraries(zefo_transport_harness PUBLIC zefo_playback zefo_test_support PRIVATE zefo_warnings)

zefo_add_test(zefo_transport_logic_tests
  SOURCES transport_track_bar_test.cpp transport_advance_test.cpp
  LIBS zefo_playback)

zefo_add_test(zefo_transport_tests
  SOURCES transport_play_test.cpp transport_end_test.cpp transport_segment_test.cpp transport_lifecycle_test.cpp
  LIBS zefo_transport_harness
  MEDIA)
