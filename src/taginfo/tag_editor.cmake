# The tag editor's logic: the entry it edits, its form and the saving steps.
target_sources(zefo_taginfo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tag_editor.cpp ${CMAKE_CURRENT_LIST_DIR}/tag_editor.h)
