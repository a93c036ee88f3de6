# The tag editor window and the segment-loop dialog: their controls on the
# offscreen platform, and both bound to a real Transport on the real engine.
zefo_add_test(ui_dialogs_test GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/control_places.h
    ${CMAKE_CURRENT_LIST_DIR}/dialogs_audire_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs_binding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs_tag_edit_test.cpp
  LIBS zefo_ui Qt6::Test)
if(TARGET zefo_transport_harness)
  zefo_add_test(ui_dialogs_transport_test GUI MEDIA
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_transport_test.cpp
    LIBS zefo_ui zefo_transport_harness Qt6::Test)
  target_include_directories(ui_dialogs_transport_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/playback)
endif()
