# Helpers that keep the per-folder build files short: sources are picked up
# by glob, so adding a file to a folder needs no change here.

# vuda_library(<name> [SOURCE_DIR <dir>] [DEPS <targets>...])
# Builds every .cpp directly in SOURCE_DIR (default: the current folder).
function(vuda_library name)
  cmake_parse_arguments(ARG "" "SOURCE_DIR" "DEPS" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY VUDA_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VUDA_LIBRARY_DIR_${name} ${ARG_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder still without code: an empty target others can already name.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vuda_moc_where_needed(${name} ${ARG_SOURCE_DIR})
endfunction()

# Qt's meta-object compiler runs only for a target whose folder has a class
# that needs it; the others (most tests, much of the logic) skip its step.
# Seen when configuring; the files of the folders without such a class are
# watched by the build (vuda_watch_moc_needs), which configures again when
# one of them gets one, before anything is compiled: a folder's first
# Q_OBJECT class links without a second run of cmake.
set(VUDA_MOC_MARKS "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_INTERFACES|Q_PLUGIN_METADATA")
function(vuda_moc_where_needed name dir)
  # A new file (a header too) configures again, and is seen then.
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(f IN LISTS files)
    file(STRINGS ${f} hits REGEX "${VUDA_MOC_MARKS}" LIMIT_COUNT 1)
    if(hits)
      return()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  set_property(GLOBAL APPEND PROPERTY VUDA_WITHOUT_MOC ${files})
endfunction()

# Called once, after every target: a step of every build, run before the
# build decides whether to configure again, looks at the watched files
# changed since it last looked; when one has a class that needs the
# meta-object compiler, it marks a file that the configuration depends on,
# so the build configures again first and that folder gets the compiler.
function(vuda_watch_moc_needs)
  get_property(files GLOBAL PROPERTY VUDA_WITHOUT_MOC)
  set(dir ${PROJECT_BINARY_DIR}/moc_watch)
  set(list ${dir}/files.txt)
  set(found ${dir}/found.stamp)
  set(seen ${dir}/seen.stamp)
  file(WRITE ${list} "${files}")
  if(NOT EXISTS ${found})
    file(TOUCH ${found})
  endif()
  # Everything is seen now.
  file(TOUCH ${seen})
  add_custom_command(OUTPUT ${found}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list} -DFOUND=${found} -DSEEN=${seen} "-DMARKS=${VUDA_MOC_MARKS}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WatchMoc.cmake
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WatchMoc.cmake
    COMMENT "Looking for a first class that needs the meta-object compiler"
    VERBATIM)
  add_custom_target(vuda_watch_moc ALL DEPENDS ${found})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})
  if(VUDA_TESTS)
    # The watch itself, on a small project of its own.
    add_test(NAME build_finds_a_folders_first_meta_object_class
             COMMAND ${CMAKE_COMMAND} -DVUDA_CMAKE_DIR=${CMAKE_CURRENT_FUNCTION_LIST_DIR}
                     -DWORK=${PROJECT_BINARY_DIR}/moc_watch/test "-DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
                     -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/FirstMocClass.cmake)
  endif()
endfunction()

# vuda_tests(<name> [SOURCE_DIR <dir>] [DEPS <targets>...] [QT_MAIN])
# One GoogleTest executable from every .cpp in SOURCE_DIR. QT_MAIN links the
# main that creates a QApplication (offscreen) for form tests.
function(vuda_tests name)
  if(NOT VUDA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT_MAIN" "SOURCE_DIR;SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vuda_moc_where_needed(${name} ${ARG_SOURCE_DIR})
  if(ARG_QT_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport_qtmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport_main GTest::gtest GTest::gmock)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1;VUDA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VUDA_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(ARG_SHARDS)
    # A long program runs as that many entries, each a share of its tests,
    # so that each stays well inside the time-out on a machine of two cores.
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(i RANGE ${last})
      vuda_test_entry(${name}_${i} ${name} "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    vuda_test_entry(${name} ${name} "${env}")
  endif()
endfunction()

# vuda_test_entry(<test> <program> <environment>)
# A test program as an entry of ctest. A program whose tests were all
# skipped (a tool or a right this machine lacks) returns 77 (see
# testsupport/RunTests.h), and ctest counts it as skipped; one that skipped
# some and passed the rest counts as passed and names its skips in its output
# ("skipped: ..."), which scripts/test lists.
function(vuda_test_entry test program environment)
  add_test(NAME ${test} COMMAND ${program})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# vuda_without_sanitizers(<target> ...)
# A helper of the tests built without the sanitizers: a library preloaded
# into another program (which must not load the sanitizers' runtime first), a
# stand-in disk. Only the sanitizers' options are taken from it; the
# warnings, and with VUDA_WERROR their stop, reach it as every other target.
function(vuda_without_sanitizers)
  foreach(target IN LISTS ARGN)
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
      get_target_property(options ${target} ${property})
      if(options)
        list(FILTER options EXCLUDE REGEX "sanitize")
        set_target_properties(${target} PROPERTIES ${property} "${options}")
      endif()
    endforeach()
  endforeach()
endfunction()

# vuda_bench(<name> <source> DEPS ...)
function(vuda_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# The line between logic and forms. Libraries whose name ends in "_forms",
# and the toolkit and printer targets named below, may use Qt Widgets; every
# other library made with vuda_library is logic and may not, neither by
# linking (checked when configuring) nor by including a header of Qt Widgets
# or Qt Print Support (checked when configuring and by the test
# logic_layer_without_widgets, which sees files edited since).
set(VUDA_WIDGET_LIBRARIES platform_ui platform_printer)

function(vuda_is_logic name out)
  if(name MATCHES "_forms$" OR name IN_LIST VUDA_WIDGET_LIBRARIES)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Every target a target links, directly or through others.
function(vuda_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    set(links)
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # A static library's private links come as $<LINK_ONLY:x>; other
      # generator expressions are left alone.
      if(link MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
        list(APPEND todo ${CMAKE_MATCH_1})
      elseif(NOT link MATCHES "[$<>]")
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(vuda_check_logic_layer)
  get_property(libraries GLOBAL PROPERTY VUDA_LIBRARIES)
  set(forbidden Qt6::Widgets Qt6::PrintSupport)
  foreach(module Widgets PrintSupport)
    get_target_property(module_target Qt6::${module} ALIASED_TARGET)
    if(module_target)
      list(APPEND forbidden ${module_target})
    endif()
  endforeach()
  set(logic_dirs)
  set(offences)
  foreach(lib IN LISTS libraries)
    vuda_is_logic(${lib} logic)
    if(NOT logic)
      continue()
    endif()
    get_property(dir GLOBAL PROPERTY VUDA_LIBRARY_DIR_${lib})
    list(APPEND logic_dirs ${dir})
    vuda_link_closure(${lib} closure)
    foreach(bad IN LISTS forbidden)
      if(bad IN_LIST closure)
        list(APPEND offences "${lib} links ${bad}")
      endif()
    endforeach()
  endforeach()
  if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "A logic library reaches Qt Widgets (only forms and programs may):\n  ${text}")
  endif()

  # The headers of Qt Widgets and Qt Print Support, for the include scan.
  set(headers)
  foreach(module Widgets PrintSupport)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d IN LISTS dirs)
      if(d MATCHES "/Qt${module}$" AND IS_DIRECTORY ${d})
        file(GLOB names RELATIVE ${d} ${d}/*)
        list(APPEND headers ${names})
      endif()
    endforeach()
  endforeach()
  if(NOT headers)
    message(FATAL_ERROR "The layer check found no Qt Widgets headers to look for")
  endif()
  list(JOIN headers "\n" headers_text)
  set(headers_file ${PROJECT_BINARY_DIR}/widget_headers.txt)
  file(WRITE ${headers_file} "${headers_text}\n")

  execute_process(COMMAND ${CMAKE_COMMAND} "-DDIRS=${logic_dirs}" -DHEADERS_FILE=${headers_file}
                          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLogicLayer.cmake
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
  endif()
  if(VUDA_TESTS)
    add_test(NAME logic_layer_without_widgets
             COMMAND ${CMAKE_COMMAND} "-DDIRS=${logic_dirs}" -DHEADERS_FILE=${headers_file}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLogicLayer.cmake)
    # The check itself: a logic file with <QWidget> must be refused.
    add_test(NAME logic_layer_check_refuses_a_widget
             COMMAND ${CMAKE_COMMAND} -DDIRS=${PROJECT_SOURCE_DIR}/cmake/tests/widget_in_logic
                     -DHEADERS_FILE=${headers_file} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLogicLayer.cmake)
    set_tests_properties(logic_layer_check_refuses_a_widget PROPERTIES
      WILL_FAIL TRUE)
  endif()
endfunction()
