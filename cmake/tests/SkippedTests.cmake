# ctest counts a test program whose tests were all skipped as skipped, one
# that passed the rest of its tests as passed with its skips named in its
# output, and one with a failure as failed. Run as a script:
#   cmake -DVUDA_CMAKE_DIR=<dir of Vuda.cmake> -DVUDA_SOURCE_DIR=<source> -DWORK=<folder> [-DLAUNCHER=ccache]
#         -P SkippedTests.cmake
set(bin ${WORK}/build)
file(REMOVE_RECURSE ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

run("Configuring" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/skipped_tests -B ${bin} -G Ninja
    -DVUDA_CMAKE_DIR=${VUDA_CMAKE_DIR} -DVUDA_SOURCE_DIR=${VUDA_SOURCE_DIR} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
run("The build" ${CMAKE_COMMAND} --build ${bin})
# ctest fails: one program fails.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${bin} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(wrong)
foreach(expected "all_skipped [.]+[*]+Skipped" "some_skipped [.]+ +Passed" "skipped_and_failed [.]+[*]+Failed")
  if(NOT out MATCHES "${expected}")
    string(APPEND wrong "ctest's line does not match \"${expected}\"\n")
  endif()
endforeach()
if(rc EQUAL 0)
  string(APPEND wrong "ctest passed a run with a failed program\n")
endif()
file(READ ${bin}/Testing/Temporary/LastTest.log log)
if(NOT log MATCHES "skipped: Skips.WhereAToolIsMissing: no such tool here")
  string(APPEND wrong "the skip of the program that passed is not named in ctest's log\n")
endif()
if(wrong)
  message(FATAL_ERROR "${wrong}ctest said:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
