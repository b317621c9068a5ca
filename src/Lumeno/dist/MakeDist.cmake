# cmake -DBIN=<bin> -DPROGRAM=<program> -DSRC=<this folder> -DDIST=<tree> -DART=<artwork> -P MakeDist.cmake
set(program_dir ${DIST}/Program/Bin)
set(media_dir ${DIST}/Media/Karavo)
file(MAKE_DIRECTORY ${program_dir} ${media_dir}/Config ${DIST}/Gui ${DIST}/Media/ui ${DIST}/Media/config)

# The program, the recording converter, the log uploader and the gift effect
# program it starts from its folder are copied (each finds its folder through
# its own file), the libraries are linked; a library not built yet is a
# dangling link, which loads like a missing one.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROGRAM} ${BIN}/lm_wav2mp3 ${BIN}/Logship
                        ${BIN}/Giftfx ${program_dir}/)
foreach(lib platform_state Basekit Guikit Verpatch Netweave Wirekit Glimmer Fetchkit Avhub Sonmod Lyrisco Player
            Mixkit Gradex Micfx Soundport Feedsrc Vidset Scorepane Hevdec Hevenc Vicodec downloader Avlink Fxline
            Songdata Tonejudge Vcamlink Audiotap Archkit Vocalshift)
  file(CREATE_LINK ${BIN}/lib${lib}.so ${program_dir}/lib${lib}.so SYMBOLIC)
endforeach()
# The lyric engine's models and the grade overlay's images, beside the program.
foreach(folder Mod GradeViewRes)
  file(CREATE_LINK ${BIN}/${folder} ${program_dir}/${folder} SYMBOLIC)
endforeach()

# The player's codec folder: its configuration, the filter library it names
# and the vocal-transform filter.
file(MAKE_DIRECTORY ${program_dir}/Codec)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SRC}/Codec/PlayerCfg.xml ${program_dir}/Codec/)
foreach(lib Feedsrc Vocalshift)
  file(CREATE_LINK ${BIN}/lib${lib}.so ${program_dir}/Codec/lib${lib}.so SYMBOLIC)
endforeach()

# Default settings; files the program writes (the user-change settings,
# UserData) are left alone.
foreach(f config.xml config.xml.md netconfig.xml gui_chat.xml gui_speaker.xml chat_ani.cfg)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SRC}/Media/Karavo/Config/${f}
                  ${media_dir}/Config/${f})
endforeach()
# The result-code texts, kept in UTF-8 beside the settings, in the program's
# code page.
execute_process(COMMAND iconv -f UTF-8 -t GBK ${SRC}/Media/Karavo/Config/err_msg.ini
                OUTPUT_FILE ${media_dir}/Config/err_msg.ini.tmp RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "err_msg.ini did not convert to the program's code page")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${media_dir}/Config/err_msg.ini.tmp
                        ${media_dir}/Config/err_msg.ini)
file(REMOVE ${media_dir}/Config/err_msg.ini.tmp)
file(COPY ${SRC}/Gui/ DESTINATION ${DIST}/Gui)
# The sound module's settings: it keeps the user's recordings.
file(MAKE_DIRECTORY ${program_dir}/config)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SRC}/Sonmod.ini ${program_dir}/config/Sonmod.ini)

# The renderer's image set (written by the artwork generator) and its layouts.
foreach(f renderer.imageset renderer.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ART}/${f} ${DIST}/Media/ui/${f})
endforeach()
foreach(f ktv.xml ktv_desktop.xml game.xml game_desktop.xml)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SRC}/Media/config/${f} ${DIST}/Media/config/${f})
endforeach()

# Media.dog: the descriptor's bytes as hexadecimal text.
file(READ ${SRC}/Media/Karavo/Media.xml descriptor HEX)
string(TOUPPER "${descriptor}" descriptor)
file(WRITE ${media_dir}/Media.dog.tmp "${descriptor}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${media_dir}/Media.dog.tmp ${media_dir}/Media.dog)
file(REMOVE ${media_dir}/Media.dog.tmp)
