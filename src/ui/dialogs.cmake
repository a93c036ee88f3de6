# The tag editor window TTagEdit and the segment-loop dialog TAudire.
target_sources(zefo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audire_window.cpp ${CMAKE_CURRENT_LIST_DIR}/audire_window.h
  ${CMAKE_CURRENT_LIST_DIR}/dialog_binding.cpp ${CMAKE_CURRENT_LIST_DIR}/dialog_binding.h
  ${CMAKE_CURRENT_LIST_DIR}/drop_down_list.cpp ${CMAKE_CURRENT_LIST_DIR}/drop_down_list.h
  ${CMAKE_CURRENT_LIST_DIR}/tag_edit_window.cpp ${CMAKE_CURRENT_LIST_DIR}/tag_edit_window.h)
target_link_libraries(zefo_ui PUBLIC zefo_taginfo zefo_playback)
