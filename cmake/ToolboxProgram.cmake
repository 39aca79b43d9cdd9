# toolbox_add_program: one call for a program on the toolbox that supplies the one entry
# function ProgramMain (<toolbox/platform/ProgramMain.h>).
#
#   toolbox_add_program(hello
#     SOURCES main.cpp
#     LIBRARIES MouseTesterToolbox::screen
#     HELP "Shows a framed window and the cell last clicked. A key ends it.")
#
# In a normal build it makes the terminal executable NAME: the command line (--help, with
# HELP between the usage line and the options, and --version), the terminal's checks and its
# restore on every way out, as the toolbox's own programs have them. LIBRARIES are the
# layers the program uses; only those are linked. FILES are files of the program's own (a
# text to show, say), read where the program finds them.
#
# In a build for the web (Emscripten, with the toolbox installed for it) it makes the static
# page NAME/ in the current binary folder instead: index.html titled NAME, the page's
# script and glyphs, and the module pc.js and pc.wasm, which holds the program, the layers
# it links and the web front end (MouseTesterToolbox::web and ::web_main), nothing else. FILES go into the
# module's own file system by their names, at its root, which is where the program's
# ProgramMain starts, so "notes.txt" opens in the page as in the terminal run from the
# folder that holds it. ENDING is what the page's status line says ends the program ("A key
# ends it." unless told).
function(toolbox_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HELP;ENDING" "SOURCES;LIBRARIES;FILES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "toolbox_add_program(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "toolbox_add_program(${name}): no SOURCES; the program's own files, one of them defining ProgramMain")
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9_.+-]+$")
    message(FATAL_ERROR "toolbox_add_program(${name}): a program's name is letters, digits and _ . + -")
  endif()
  if(NOT DEFINED arg_HELP OR arg_HELP STREQUAL "")
    set(arg_HELP "${name}, a program on an 80 x 25 PC text screen shown in this terminal.")
  endif()
  set(help "Usage: ${name} [--help | --version]\n\n${arg_HELP}\n\nIt needs an xterm-compatible terminal (xterm, tmux, ssh and the like) of at\nleast 80 x 25, with colours.\n\nOptions:\n  --help     show this text and end\n  --version  show the version and end\n")
  string(FIND "${help}" ")toolbox_help\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "toolbox_add_program(${name}): HELP may not hold ')toolbox_help\"'")
  endif()

  # The name and help the front end's main shows, as the build gives them.
  set(given "${CMAKE_CURRENT_BINARY_DIR}/${name}-given.cpp")
  file(WRITE "${given}.new"
"// Written by toolbox_add_program: what the build gives the program ${name}.
extern const char* const ProgramName;
extern const char* const ProgramHelp;
const char* const ProgramName = \"${name}\";
const char* const ProgramHelp = R\"toolbox_help(${help})toolbox_help\";
")
  # Rewritten only when it changes, so that a new configure does not rebuild the program.
  file(COPY_FILE "${given}.new" "${given}" ONLY_IF_DIFFERENT)

  add_executable(${name} ${arg_SOURCES} "${given}")
  target_compile_features(${name} PRIVATE cxx_std_20)
  if(NOT EMSCRIPTEN)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} MouseTesterToolbox::terminal_main)
    return()
  endif()

  if(NOT TARGET MouseTesterToolbox::web_main OR NOT IS_DIRECTORY "${MouseTesterToolbox_WEB_DIR}")
    message(FATAL_ERROR "toolbox_add_program(${name}): this MouseTesterToolbox has no web front end; install the toolbox built for Emscripten (the web-install preset) and point CMAKE_PREFIX_PATH at it")
  endif()
  if(NOT DEFINED arg_ENDING OR arg_ENDING STREQUAL "")
    set(arg_ENDING "A key ends it.")
  endif()
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} MouseTesterToolbox::web_main)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME pc SUFFIX .js RUNTIME_OUTPUT_DIRECTORY "${page}")
  foreach(file IN LISTS arg_FILES)
    get_filename_component(path "${file}" ABSOLUTE)
    get_filename_component(base "${file}" NAME)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "toolbox_add_program(${name}): FILES names ${file}, which is not there")
    endif()
    target_link_options(${name} PRIVATE "SHELL:--embed-file \"${path}@/${base}\"")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${path}")
  endforeach()
  # The page: JSON and HTML of the name and ending, which the pattern above keeps plain.
  string(REPLACE "\\" "\\\\" ending "${arg_ENDING}")
  string(REPLACE "\"" "\\\"" ending "${ending}")
  string(REPLACE "<" "\\u003c" ending "${ending}")
  set(NAME "${name}")
  set(ENDING "${ending}")
  configure_file("${MouseTesterToolbox_WEB_DIR}/program.html" "${page}/index.html" @ONLY)
  configure_file("${MouseTesterToolbox_WEB_DIR}/page.js" "${page}/page.js" COPYONLY)
  configure_file("${MouseTesterToolbox_WEB_DIR}/glyphs.js" "${page}/glyphs.js" COPYONLY)
endfunction()
