# Writes the toolbox's headers as they are installed: every header of FOLDERS (a
# comma-separated list of folders of SOURCE_DIR, searched recursively) copied to
# OUTPUT_DIR/toolbox/, with each include of another toolbox header, "core/Types.h",
# written as <toolbox/core/Types.h>; the headers of the folder toolbox/ itself, the
# start-up above the layers, go to OUTPUT_DIR/toolbox/ (<toolbox/StartToolbox.h>).
# Installed, the headers are then reached through the one prefix, and a user's own core/
# or screen/ cannot stand in for them.
#
# The headers of an internal/ folder are not installed. A header that includes, in quotes,
# anything that is not one of the installed headers (an internal one above all) stops the
# build: installed, that include would not be found.
#
# containers/IteratorChecks.h is written with CHECKED_ITERATORS (0 or 1) fixed in it, the
# choice the library was built with, which a program that includes it cannot change.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DFOLDERS=core,io -DCHECKED_ITERATORS=0 \
#         -P InstalledHeaders.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" folders "${FOLDERS}")
set(headers)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h")
  list(FILTER found EXCLUDE REGEX "/internal/")
  list(APPEND headers ${found})
endforeach()

file(REMOVE_RECURSE "${OUTPUT_DIR}/toolbox")
foreach(header IN LISTS headers)
  file(READ "${SOURCE_DIR}/${header}" text)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]*)\"" "\\1" path "${include}")
    if(NOT path IN_LIST headers)
      message(FATAL_ERROR "${header} includes \"${path}\", which is not an installed header")
    endif()
  endforeach()
  string(REGEX REPLACE "(^|\n)([ \t]*#[ \t]*include[ \t]*)\"([^\"]*)\"" "\\1\\2<toolbox/\\3>"
         text "${text}")
  if(header STREQUAL "containers/IteratorChecks.h")
    if(NOT CHECKED_ITERATORS MATCHES "^[01]$")
      message(FATAL_ERROR "CHECKED_ITERATORS must be 0 or 1, not '${CHECKED_ITERATORS}'")
    endif()
    string(REGEX REPLACE "#ifndef TOOLBOX_CHECKED_ITERATORS\n#define TOOLBOX_CHECKED_ITERATORS 0\n#endif"
           "#define TOOLBOX_CHECKED_ITERATORS ${CHECKED_ITERATORS}" fixed "${text}")
    if(fixed STREQUAL text)
      message(FATAL_ERROR "${header} lacks the default the installed copy replaces")
    endif()
    set(text "${fixed}")
  endif()
  # The toolbox/ folder itself, the start-up above the layers, sits at the prefix's top.
  string(REGEX REPLACE "<toolbox/toolbox/" "<toolbox/" text "${text}")
  string(REGEX REPLACE "^toolbox/" "" installed "${header}")
  file(WRITE "${OUTPUT_DIR}/toolbox/${installed}" "${text}")
endforeach()
