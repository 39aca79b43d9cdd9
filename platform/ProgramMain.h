#pragma once
// ProgramMain: the one entry function of a program made with toolbox_add_program, the same
// for every front end. The front end's own main reads the command line, makes a machine
// current with the front end attached, calls ProgramMain and ends with its answer as the exit
// code; the program starts the toolbox itself (StartToolbox with the layers it links), so it
// links only what it uses.
//
//   #include <toolbox/platform/ProgramMain.h>
//
//   int ProgramMain() {
//     StartToolbox<ScreenLayer>();
//     Screen.PrintAt(1, 1, "Hello");
//     while (!Keyboard.KeyPressed()) {}
//     return 0;
//   }

// Supplied by the program.
int ProgramMain();

// Given by the build (toolbox_add_program's NAME and HELP), for the command line and the
// terminal's messages.
extern const char* const ProgramName;
extern const char* const ProgramHelp;
