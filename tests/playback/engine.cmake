# The audio engine: lengths, formats, broken input, handles, playback.
zefo_add_test(engine_test MEDIA
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/engine_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_support.h
    ${CMAKE_CURRENT_LIST_DIR}/engine_length_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_layer1_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_source_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_handle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_playback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_device_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_pulse_test.cpp
  LIBS zefo_engine)
