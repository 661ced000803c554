# Looks at the files of the folders built without the meta-object compiler
# that changed since it last looked; when one has a class that needs it,
# marks FOUND (a file the configuration depends on), so that the build
# configures again before it compiles. Run as a script:
#   cmake -DLIST=<file> -DFOUND=<file> -DSEEN=<file> -DMARKS=<regex> -P WatchMoc.cmake
# LIST holds the files (a CMake list); SEEN is touched when it has looked.
file(READ ${LIST} files)
foreach(f IN LISTS files)
  if(EXISTS ${f} AND ${f} IS_NEWER_THAN ${SEEN})
    file(STRINGS ${f} hits REGEX "${MARKS}" LIMIT_COUNT 1)
    if(hits)
      message(STATUS "${f} has a class for the meta-object compiler: configuring again")
      file(TOUCH ${FOUND})
      break()
    endif()
  endif()
endforeach()
file(TOUCH ${SEEN})
