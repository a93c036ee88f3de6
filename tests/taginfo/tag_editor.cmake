# The tag editor's logic on real files, with mutagen as the foreign reader.
if(TARGET zefo_taginfo)
  zefo_add_test(taginfo_tag_editor_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_editor_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/file_size_limit.h
            ${CMAKE_CURRENT_LIST_DIR}/mutagen_reader.cpp ${CMAKE_CURRENT_LIST_DIR}/mutagen_reader.h
            ${CMAKE_CURRENT_LIST_DIR}/python_runner.cpp ${CMAKE_CURRENT_LIST_DIR}/python_runner.h
            ${CMAKE_CURRENT_LIST_DIR}/tag_builder.h
    LIBS zefo_taginfo
    MEDIA)
endif()
