# Compiler settings shared by every target of the project.

add_library(lumeno_options INTERFACE)
target_compile_options(lumeno_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Narrow text inside the program is code page 936: string literals in the
  # sources (UTF-8) are compiled to code page 936 bytes.
  target_compile_options(lumeno_options INTERFACE -finput-charset=UTF-8 -fexec-charset=CP936)
endif()
target_compile_definitions(lumeno_options INTERFACE _FILE_OFFSET_BITS=64)

if(LUMENO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The runtime's defaults for every program (cmake/SanitizerOptions.cpp),
  # added by lumeno_sanitizer_defaults once every target is made.
  add_library(lumeno_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
endif()

if(LUMENO_TSAN)
  # Races are looked for in the suites that start threads (lumeno_test THREADS),
  # the only tests this build makes; the outside libraries' own races are
  # passed over by cmake/tsan.supp (the tsan test preset names it).
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The checked builds keep line tables only: their reports name file and line,
# and the four build trees of the test command fit a small disk.
if(LUMENO_SANITIZE OR LUMENO_TSAN OR LUMENO_FUZZ)
  add_compile_options(-g1)
endif()

if(LUMENO_FUZZ)
  # Every finding stops the run and leaves its input behind: undefined
  # behaviour too, as in the sanitizer build.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct subfolder of DIR that holds a CMakeLists.txt, in name order.
function(lumeno_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(sub ${child} DIRECTORY)
    add_subdirectory(${dir}/${sub})
  endforeach()
endfunction()

# lumeno_test(NAME [THREADS] [FOLDER <sub>] SOURCES... LIBS ... [LOCK name] [TIMEOUT seconds]):
# a GoogleTest program registered with CTest. Tests of programs that hold the same LOCK
# never run at the same time. FOLDER puts the program in bin/<sub> (where a library it
# loads by name is a stand-in of the one in bin); the libraries it links still come from
# bin. Each test may take TIMEOUT seconds (120). THREADS: the suite starts threads of
# the code it tests (or shares that code's data with them); the ThreadSanitizer build
# registers only these, labelled "threads", and builds them by the target
# thread_suites (the other suites stay targets there, outside "all").
function(lumeno_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "THREADS" "FOLDER;LOCK;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(excluded)
  if(LUMENO_TSAN AND NOT T_THREADS)
    set(excluded EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${excluded} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE lumeno_options GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  set(dir ${CMAKE_BINARY_DIR}/bin)
  if(T_FOLDER)
    set(dir ${CMAKE_BINARY_DIR}/bin/${T_FOLDER})
    set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN;$ORIGIN/..")
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  if(excluded)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_LOCK})
  endif()
  if(T_THREADS)
    list(APPEND properties LABELS threads)
    set_property(GLOBAL APPEND PROPERTY LUMENO_THREAD_SUITES ${name})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${dir} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# lumeno_beside(FOLDER <sub> ENTRIES <file or folder of bin>...): links in
# bin/<sub> to those entries of bin, so that the programs of bin/<sub> find
# them beside themselves.
function(lumeno_beside)
  cmake_parse_arguments(B "" "FOLDER" "ENTRIES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/bin/${B_FOLDER})
  file(MAKE_DIRECTORY ${dir})
  foreach(entry ${B_ENTRIES})
    file(CREATE_LINK ../${entry} ${dir}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# The lock of tests that start the main program or the updater as programs: a
# running updater copy makes the main program quit at its start, and a running
# updater ends every other one that starts meanwhile.
set(LUMENO_PROGRAM_LOCK program_run)

# lumeno_fuzz(NAME SOURCES... LIBS ...): a libFuzzer target (fuzz build only),
# seeded from fuzz/corpus/<NAME without fuzz_>/ and, for a parser whose XML
# reader lies outside the build (no coverage inside it), given the tag and
# attribute names of fuzz/dict/<the same>.dict. Each target is also a test of
# the fuzz preset (ctest --preset fuzz): every seed once, with a per-input
# time-out of LUMENO_FUZZ_TIMEOUT seconds, and the whole run ended after
# LUMENO_FUZZ_TEST_TIMEOUT seconds (a hang outside an input, at exit say,
# is no input libFuzzer times).
set(LUMENO_FUZZ_TIMEOUT 10 CACHE STRING "Seconds one fuzz input may take before it counts as a hang")
set(LUMENO_FUZZ_TEST_TIMEOUT 120 CACHE STRING "Seconds a fuzz target's run of its seeds may take")
function(lumeno_fuzz name)
  if(NOT LUMENO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE lumeno_options ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY LUMENO_FUZZ_TARGETS ${name})
  string(REGEX REPLACE "^fuzz_" "" short ${name})
  set(args -timeout=${LUMENO_FUZZ_TIMEOUT} -error_exitcode=77 -artifact_prefix=${CMAKE_BINARY_DIR}/${name}-)
  if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/dict/${short}.dict)
    list(APPEND args -dict=${CMAKE_SOURCE_DIR}/fuzz/dict/${short}.dict)
  endif()
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/fuzz/corpus/${short})
    list(APPEND args -runs=0 ${CMAKE_SOURCE_DIR}/fuzz/corpus/${short})
  else()
    list(APPEND args -runs=200)
  endif()
  add_test(NAME ${name} COMMAND ${name} ${args})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${LUMENO_FUZZ_TEST_TIMEOUT})
endfunction()

# lumeno_headers(NAME PREFIX <folder> [BASE <dir>] HEADERS <headers>... [LIBS <targets>...]):
# the public face of a deliverable, an interface-only target NAME whose include
# root holds the listed headers (paths relative to BASE, by default the calling
# folder) and nothing else, under PREFIX: users write #include "PREFIX/Header.h" and see no
# other file of the deliverable. A listed header that includes another by a
# relative name needs that one listed too. LIBS: the headers targets that the
# listed headers include in turn. PREFIX may name several folders ("." for
# none): the headers are then found under each.
function(lumeno_headers name)
  cmake_parse_arguments(H "" "BASE" "PREFIX;HEADERS;LIBS" ${ARGN})
  if(NOT H_BASE)
    set(H_BASE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  foreach(prefix ${H_PREFIX})
    foreach(header ${H_HEADERS})
      set(link ${root}/${prefix}/${header})
      get_filename_component(folder ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${H_BASE}/${header} ${link} SYMBOLIC)
    endforeach()
  endforeach()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${root})
  if(H_LIBS)
    target_link_libraries(${name} INTERFACE ${H_LIBS})
  endif()
endfunction()

# lumeno_folder_headers(NAME PREFIX <folder> [LIBS ...]): every header of the
# calling folder and its subfolders under PREFIX, for the deliverable's own
# targets, tests, fuzz targets and benchmarks (its insides, not its face).
function(lumeno_folder_headers name)
  cmake_parse_arguments(H "" "PREFIX" "LIBS" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/*.def
       ${CMAKE_CURRENT_SOURCE_DIR}/*.inl)
  lumeno_headers(${name} PREFIX ${H_PREFIX} HEADERS ${headers} LIBS ${H_LIBS})
endfunction()

# Links the sanitizer build's runtime defaults into every program under DIR
# (and its subfolders); nothing in the other builds.
function(lumeno_sanitizer_defaults dir)
  if(NOT TARGET lumeno_sanitizer_options)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${t} PRIVATE lumeno_sanitizer_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    lumeno_sanitizer_defaults(${sub})
  endforeach()
endfunction()

# The target thread_suites: every suite made with THREADS, with what each
# depends on (the ThreadSanitizer build's build preset builds only this).
function(lumeno_thread_suites)
  get_property(suites GLOBAL PROPERTY LUMENO_THREAD_SUITES)
  add_custom_target(thread_suites)
  if(suites)
    add_dependencies(thread_suites ${suites})
  endif()
endfunction()
