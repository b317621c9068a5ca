# Libraries the tests load by name in place of the plug-ins that are not built here.
if(NOT TARGET lumeno_tests)
  return()
endif()
foreach(variant netplugin netplugin_nocreate)
  add_library(test_${variant} SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeNetPlugin.cpp)
  target_link_libraries(test_${variant} PRIVATE netweave_headers lumeno_options)
  set_target_properties(test_${variant} PROPERTIES CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(test_netplugin_nocreate PRIVATE WITHOUT_CREATE)
add_library(test_renderer SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeRenderer.cpp)
target_link_libraries(test_renderer PRIVATE renderer_headers lumeno_options)
set_target_properties(test_renderer PROPERTIES CXX_VISIBILITY_PRESET hidden)
# The end-to-end tests run the program from an installation tree of their own.
foreach(tests lumeno_tests lumeno_program_tests)
  add_dependencies(${tests} test_netplugin test_netplugin_nocreate test_renderer Lumeno Guikit Verpatch)
endforeach()
# A plug-in that calls every listener slot of the network bridge.
add_library(test_listenerplugin SHARED ${CMAKE_CURRENT_LIST_DIR}/ListenerPlugin.cpp)
target_link_libraries(test_listenerplugin PRIVATE netweave_headers lumeno_options)
set_target_properties(test_listenerplugin PROPERTIES CXX_VISIBILITY_PRESET hidden)
add_dependencies(lumeno_tests test_listenerplugin)
# The end-to-end login runs the loopback servers in the test, and the program
# with the real plug-in.
foreach(tests lumeno_tests lumeno_program_tests)
  target_link_libraries(${tests} PRIVATE loopserver)
  add_dependencies(${tests} Netweave)
endforeach()
# A download-manager library that counts the references on its manager; the
# tests bind it in place of Fetchkit.
add_library(test_fetchkit SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeFetchkit.cpp)
target_link_libraries(test_fetchkit PRIVATE newdownloader_headers lumeno_options)
set_target_properties(test_fetchkit PROPERTIES CXX_VISIBILITY_PRESET hidden)
add_dependencies(lumeno_tests test_fetchkit Audiotap)
# The main job's test plays the installation tree's GUI script.
if(TARGET lumeno_dist)
  add_dependencies(lumeno_program_tests lumeno_dist)
endif()
