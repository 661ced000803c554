# Makes the maps of Western Europe with their calibrations, W_Europa.bmp and
# W_Europa.coo on the common grid, W_Europa_EN.bmp and W_Europa_EN.coo on the
# English edition's: gmt dumps the coastlines of the GSHHG data set (the land
# and the islands in lakes of every size, the lakes of at least 25 km2), its
# national borders and its major rivers as text once, and mkkaart draws both
# maps from them.
#   cmake -DMKKAART=... -DWERK=<scratch folder> -DUIT=<folder of the programs> -P WEuropa.cmake
set(hint "scripts/install-deps installs them (Debian packages gmt and gmt-gshhg)")
find_program(GMT gmt)
if(NOT GMT)
  message(FATAL_ERROR "The maps W_Europa.bmp and W_Europa_EN.bmp need the program gmt and the GSHHG coastlines: ${hint}.")
endif()
file(MAKE_DIRECTORY "${WERK}" "${UIT}")
# The area of kWest, kOost, kZuid and kNoord in WEuropa.h.
set(gebied -R-11/29/39/62)
# -A takes the least area and the range of levels: 1 land, 2 lake, 3 island
# in a lake (ponds on those, level 4, are all smaller than 25 km2 here).
foreach(deel IN ITEMS "land;-W;-A0/1/1" "meren;-W;-A25/2/2" "eilanden;-W;-A0/3/3" "grenzen;-N1" "rivieren;-I1")
  list(POP_FRONT deel naam)
  execute_process(COMMAND "${GMT}" coast -M ${deel} -Di ${gebied}
    WORKING_DIRECTORY "${WERK}" OUTPUT_FILE "${WERK}/${naam}.txt" ERROR_VARIABLE fout RESULT_VARIABLE uitkomst)
  file(SIZE "${WERK}/${naam}.txt" grootte)
  if(NOT uitkomst EQUAL 0 OR grootte LESS 1000)
    message(FATAL_ERROR "gmt could not dump the ${naam} of the maps W_Europa (${uitkomst}): ${fout}\n"
      "The GSHHG coastlines may be missing: ${hint}.")
  endif()
endforeach()
# The shores in one file, each piece with its level.
file(READ "${WERK}/land.txt" kust)
foreach(naam IN ITEMS meren eilanden)
  file(READ "${WERK}/${naam}.txt" deel)
  string(APPEND kust "${deel}")
endforeach()
file(WRITE "${WERK}/kust.txt" "${kust}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
    "${MKKAART}" "${WERK}/kust.txt" "${WERK}/grenzen.txt" "${WERK}/rivieren.txt" "${UIT}"
  RESULT_VARIABLE uitkomst)
if(NOT uitkomst EQUAL 0)
  message(FATAL_ERROR "mkkaart could not draw the maps W_Europa (${uitkomst})")
endif()
