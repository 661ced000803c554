# Runs Lijntrek in a temporary start folder holding the Dutch edition marker
# and the small test map with its calibration; it must paint its main
# window, show the map and end with 0, writing nothing into the folder.
string(RANDOM LENGTH 10 suffix)
set(folder "$ENV{TMPDIR}")
if(NOT folder)
  set(folder "/tmp")
endif()
set(folder "${folder}/lijntrek-smoke-${suffix}")
file(MAKE_DIRECTORY "${folder}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/kaarten/" DESTINATION "${folder}")
file(TOUCH "${folder}/NLD.9")
file(GLOB before RELATIVE "${folder}" "${folder}/*")
execute_process(COMMAND "${LIJNTREK}" WORKING_DIRECTORY "${folder}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 50)
file(GLOB written RELATIVE "${folder}" "${folder}/*")
file(REMOVE_RECURSE "${folder}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Lijntrek ended with ${result}\n${output}\n${errors}")
endif()
list(REMOVE_ITEM written ${before})
if(written)
  message(FATAL_ERROR "Unexpected new files in the start folder: ${written}")
endif()
