# libPlayer.so: the player objects, their graphs and the graph's own filters.
add_library(player_headers INTERFACE)
target_include_directories(player_headers INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)

file(GLOB PLAYER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/engine/*.cpp)
add_library(player_obj OBJECT ${PLAYER_SOURCES})
target_include_directories(player_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${TINYXML_INCLUDE_DIR})
target_link_libraries(player_obj PUBLIC player_headers feedsrc_headers vocalshift_headers mediagraph platform_audio logcore
                      PkgConfig::FFMPEG ${TINYXML_LIBRARY} PRIVATE lumeno_options)
set_target_properties(player_obj PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(Player SHARED)
target_link_libraries(Player PRIVATE player_obj lumeno_options)
set_target_properties(Player PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

if(BUILD_TESTING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/player_test.cpp)
  file(GLOB PLAYER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  list(REMOVE_ITEM PLAYER_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/player_library_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/vocal_test.cpp)
  lumeno_test(player_tests THREADS SOURCES ${PLAYER_TESTS} LIBS player_obj vskwriter)
  target_compile_definitions(player_tests PRIVATE LUMENO_SHIPPED_CODEC="${CMAKE_SOURCE_DIR}/src/Lumeno/dist/Codec")
  add_dependencies(player_tests player_codec)
endif()
if(BUILD_TESTING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/player_library_test.cpp)
  lumeno_test(player_library_tests THREADS SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/player_library_test.cpp
              LIBS player_headers platform_audio vskwriter)
  if(TARGET player_library_tests)
    add_dependencies(player_library_tests Player player_codec)
  endif()
endif()
# A take of the demo song through the library and its vocal-transform filter,
# measured by the pitch engine.
if(BUILD_TESTING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/vocal_test.cpp)
  lumeno_test(player_vocal_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/vocal_test.cpp
              LIBS player_headers platform_audio vskwriter demosong_lib Tonejudge)
  if(TARGET player_vocal_tests)
    target_include_directories(player_vocal_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/external/vocalshift/tests)
    add_dependencies(player_vocal_tests Player player_codec Vocalshift)
  endif()
endif()
