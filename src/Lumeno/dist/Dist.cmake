# Lays out a ready installation tree in <build>/dist: the program folder
# Program/Bin (the program, the recording converter, the log uploader and the
# gift effect program it starts, links to the libraries it loads by name, and
# the sound module's settings), the media folder Media/Karavo with its
# descriptor and default settings, and the renderer's artwork and layouts in
# Media/ui and Media/config.
set(LUMENO_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE INTERNAL "")
set(LUMENO_DIST_PROGRAM_DIR ${LUMENO_DIST_DIR}/Program/Bin CACHE INTERNAL "")
add_custom_target(lumeno_dist ALL
  COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE_DIR:Lumeno> -DPROGRAM=$<TARGET_FILE:Lumeno>
          -DSRC=${CMAKE_CURRENT_LIST_DIR} -DDIST=${LUMENO_DIST_DIR} -DART=${CMAKE_BINARY_DIR}/art
          -P ${CMAKE_CURRENT_LIST_DIR}/MakeDist.cmake
  DEPENDS Lumeno lm_wav2mp3 Logship Giftfx Guikit Verpatch Basekit Glimmer glimmer_art platform_state
  COMMENT "Installation tree in ${LUMENO_DIST_DIR}"
  VERBATIM)
