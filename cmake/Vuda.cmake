# Helpers that keep the per-folder build files short: sources are picked up
# by glob, so adding a file to a folder needs no change here.

# vuda_library(<name> [SOURCE_DIR <dir>] [DEPS <targets>...])
# Builds every .cpp directly in SOURCE_DIR (default: the current folder).
function(vuda_library name)
  cmake_parse_arguments(ARG "" "SOURCE_DIR" "DEPS" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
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
endfunction()

# vuda_tests(<name> [SOURCE_DIR <dir>] [DEPS <targets>...] [QT_MAIN])
# One GoogleTest executable from every .cpp in SOURCE_DIR. QT_MAIN links the
# main that creates a QApplication (offscreen) for form tests.
function(vuda_tests name)
  if(NOT VUDA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT_MAIN" "SOURCE_DIR" "DEPS" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(ARG_QT_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport_qtmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest_main GTest::gmock)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1;VUDA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VUDA_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT 600)
endfunction()

# vuda_bench(<name> <source> DEPS ...)
function(vuda_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
