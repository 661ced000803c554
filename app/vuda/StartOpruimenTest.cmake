# Runs Vuda in a start folder whose data lies in a data location of its own,
# both holding what cut-off jobs left (a leftover of every kind) and a
# user's files that only look like them. After the start the leftovers are
# gone and the user's files are there.
string(RANDOM LENGTH 10 suffix)
set(root "$ENV{TMPDIR}")
if(NOT root)
  set(root "/tmp")
endif()
set(root "${root}/vuda-opruimen-${suffix}")
set(start "${root}/start")
set(data "${root}/gegevens")
# The empty tables in both: the start folder's and the data location's.
file(ARCHIVE_EXTRACT INPUT "${EMPTFIL}" DESTINATION "${start}")
file(ARCHIVE_EXTRACT INPUT "${EMPTFIL}" DESTINATION "${data}")
file(TOUCH "${start}/NLD.9" "${data}/Pluvak9.cfg")
file(WRITE "${start}/Local.cfg" "DatabaseLocation=${data}\r\n")

# Left by cut-off jobs, by kind.
set(gone
  "${start}/.Settings.cfg.0a1b2c3d.nieuw" "${start}/.controle-0a1b2c3d/binnen/Duiven.db"
  "${start}/~kvupd9.exe.a1b2c3.part" "${start}/.vuda-terugzetten/nieuw/Duiven.db" "${start}/DuifSel.db.tmp-create"
  "${start}/~Pluvak9.0a1b2c3d.bck" "${start}/.unzip-0a1b2c3d/binnen/Duiven.db" "${data}/.vuda-schrijfproef-9a8b7c6d"
  "${data}/.Duiven.db.0a1b2c3d.nieuw" "${data}/.controle-9a8b7c6d/binnen/Duiven.db" "${data}/Duiven.db.tmp-create")
# The user's own: another case, a digit short, a folder under a file's name.
set(kept
  "${start}/.Settings.cfg.0A1B2C3D.nieuw" "${start}/.Settings.cfg.1a2b3c4d.nieuw/binnen/Duiven.db"
  "${start}/~kvupd9.exe.a1b2c.part" "${data}/.Duiven.db.0a1b2c3.nieuw" "${data}/Duiven.db.tmp-created"
  "${start}/~Pluvak9.bck")
foreach(file IN LISTS gone kept)
  file(WRITE "${file}" "half")
endforeach()

execute_process(COMMAND "${VUDA}" WORKING_DIRECTORY "${start}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 50)
set(wrong)
foreach(file IN LISTS gone)
  string(REGEX REPLACE "^(${start}|${data})/([^/]+).*$" "\\1/\\2" entry "${file}")
  if(EXISTS "${entry}")
    list(APPEND wrong "left: ${entry}")
  endif()
endforeach()
foreach(file IN LISTS kept)
  if(NOT EXISTS "${file}")
    list(APPEND wrong "removed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${root}")
if(NOT result EQUAL 0 OR NOT output MATCHES "first-paint-ns=[0-9]+")
  message(FATAL_ERROR "Vuda ended with ${result} without its first paint\n${output}\n${errors}")
endif()
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "The start's clean-up:\n${text}")
endif()
