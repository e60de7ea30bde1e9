# The support mail's play test checks the version and build number the game was built with.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/hud/system_windows_play_test.cpp PROPERTIES
                            COMPILE_DEFINITIONS "LK_GAME_VERSION=\"${PROJECT_VERSION}\";LK_GAME_BUILD=${LK_BUILD_NUMBER}")
