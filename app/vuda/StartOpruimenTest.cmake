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
  "${start}/.Settings.cfg.0a1b2c3d.nieuw" "${start}/.controle-0a1b2c3d/Duiven.db"
  "${start}/~kvupd9.exe.a1b2c3.part" "${start}/.vuda-terugzetten/new/Duiven.db" "${start}/DuifSel.db.tmp-create"
  "${start}/~Pluvak9.0a1b2c3d.bck" "${start}/.unzip-0a1b2c3d/new/Duiven.db" "${data}/.vuda-schrijfproef-9a8b7c6d"
  "${data}/.Duiven.db.0a1b2c3d.nieuw" "${data}/.controle-9a8b7c6d/Duiven.db" "${data}/Duiven.db.tmp-create"
  "${start}/~Pluvak9.bck")
# The user's own: another case, a digit short, a folder under a file's name,
# a folder under a work folder's name that the program did not make.
set(kept
  "${start}/.Settings.cfg.0A1B2C3D.nieuw" "${start}/.Settings.cfg.1a2b3c4d.nieuw/binnen/Duiven.db"
  "${start}/.weg-20261217/brief.txt" "${data}/.controle-20261217/brief.txt"
  "${start}/~kvupd9.exe.a1b2c.part" "${data}/.Duiven.db.0a1b2c3.nieuw" "${data}/Duiven.db.tmp-created"
  "${start}/~pluvak9.bck")
foreach(file IN LISTS gone kept)
  file(WRITE "${file}" "half")
endforeach()

# Plans crafted in the data location, which other workstations write: an
# earlier build's restore plan that moves one file outside the loft over
# another, and an unpacking's plan whose step climbs out of its folder. The
# start carries out neither: the files outside stay, each plan stays where
# it is, and the start names it in its question and opens nothing while it
# waits (the program, run to quit after its start, writes each message box
# it closes to its output, and closes the question as stopping).
set(outside "${root}/buiten")
file(WRITE "${outside}/slachtoffer1" "van buiten 1")
file(WRITE "${outside}/slachtoffer2" "van buiten 2")
set(crafted "${data}/.vuda-terugzetten/plan" "${data}/.unzip-1f2e3d4c/plan")
file(WRITE "${data}/.vuda-terugzetten/plan" "${outside}/slachtoffer1\t${outside}/slachtoffer2\t\t1:1\n")
file(WRITE "${data}/.unzip-1f2e3d4c/plan"
  "vuda-wissel 1\ntaak 0123456789abcdef0123456789abcdef\nfase wisselen\nmap ${data}\nstap 0 1 /../buiten/slachtoffer1 1:1\n")
file(WRITE "${data}/.unzip-1f2e3d4c/old/0" "van het plan")

execute_process(COMMAND "${VUDA}" WORKING_DIRECTORY "${start}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 50)
set(wrong)
# One question, with the product name as caption, and no main window.
string(REGEX MATCHALL "message=" shown "${output}")
list(LENGTH shown messages)
string(REGEX MATCH "message=Veldrinax: .*" question "${output}")
if(NOT messages EQUAL 1 OR NOT question OR output MATCHES "first-paint-ns=")
  list(APPEND wrong "not one question and nothing opened at start: ${output}")
endif()
foreach(n 1 2)
  file(READ "${outside}/slachtoffer${n}" content)
  if(NOT content STREQUAL "van buiten ${n}")
    list(APPEND wrong "changed outside the loft: slachtoffer${n}")
  endif()
endforeach()
foreach(file IN LISTS crafted)
  if(NOT EXISTS "${file}")
    list(APPEND wrong "crafted plan not left in place: ${file}")
  endif()
  get_filename_component(work "${file}" DIRECTORY)
  file(TO_NATIVE_PATH "${work}" shown)
  string(FIND "${question}" "${shown}" at)
  if(at EQUAL -1)
    list(APPEND wrong "crafted plan not named in the question: ${work}")
  endif()
  # Gone before the next start, so that it clears the rest.
  file(REMOVE_RECURSE "${work}")
endforeach()

# Without them the start clears every kind and opens without a word.
execute_process(COMMAND "${VUDA}" WORKING_DIRECTORY "${start}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 50)
if(output MATCHES "message=")
  list(APPEND wrong "a message at the second start: ${output}")
endif()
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
