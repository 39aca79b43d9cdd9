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
function(toolbox_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HELP" "SOURCES;LIBRARIES;FILES")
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
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} MouseTesterToolbox::terminal_main)
  target_compile_features(${name} PRIVATE cxx_std_20)
endfunction()
