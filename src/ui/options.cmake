# The options window TOpt, its display-free rules, the helpers it shares with
# the splash, and the user's read-me beside the executable.
include(GNUInstallDirs)

set(ZEFO_HOMEPAGE "https://example.org/zefo/" CACHE STRING "The project's web page shown in the about tab")

target_sources(zefo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bevel.h
  ${CMAKE_CURRENT_LIST_DIR}/bevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buffer_setting.h
  ${CMAKE_CURRENT_LIST_DIR}/buffer_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/credits.h
  ${CMAKE_CURRENT_LIST_DIR}/credits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/design_font.h
  ${CMAKE_CURRENT_LIST_DIR}/design_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opt_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opt_window.h
  ${CMAKE_CURRENT_LIST_DIR}/opt_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_window_port.h
  ${CMAKE_CURRENT_LIST_DIR}/playlist_font.h
  ${CMAKE_CURRENT_LIST_DIR}/playlist_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playlist_visibility.h
  ${CMAKE_CURRENT_LIST_DIR}/playlist_visibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_me.h
  ${CMAKE_CURRENT_LIST_DIR}/read_me.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_centre.h
  ${CMAKE_CURRENT_LIST_DIR}/screen_centre.cpp)
target_link_libraries(zefo_ui PUBLIC zefo_settings)
target_compile_definitions(zefo_ui PRIVATE
  ZEFO_VERSION="${PROJECT_VERSION}"
  ZEFO_HOMEPAGE="${ZEFO_HOMEPAGE}"
  ZEFO_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/zefo")

# ReadMe.txt goes beside the zefo executable in the build tree and into the
# installed data folder.
set(ZEFO_README ${CMAKE_CURRENT_LIST_DIR}/ReadMe.txt)
set(ZEFO_README_BESIDE_EXE ${CMAKE_BINARY_DIR}/src/app/ReadMe.txt)
add_custom_command(OUTPUT ${ZEFO_README_BESIDE_EXE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEFO_README} ${ZEFO_README_BESIDE_EXE}
  DEPENDS ${ZEFO_README}
  COMMENT "Copying ReadMe.txt beside the executable")
add_custom_target(zefo_readme ALL DEPENDS ${ZEFO_README_BESIDE_EXE})
add_dependencies(zefo_ui zefo_readme)
install(FILES ${ZEFO_README} DESTINATION ${CMAKE_INSTALL_DATADIR}/zefo)
