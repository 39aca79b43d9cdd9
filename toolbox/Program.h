#pragma once
// Program: for a program written in the toolbox's own words. Every name of the toolbox is
// in namespace toolbox, so a program that links it gains no global name of its; this header
// brings them all into the program's scope, with the one start-up, so the program reads as
// the toolbox's own code does. A program with names of its own that clash with the
// toolbox's leaves this header out and writes toolbox:: instead.
//
//   #include "toolbox/Program.h"
//
//   int main() {
//     StartToolbox();
//     Mouse.Show();
//   }

#include "toolbox/StartToolbox.h"

namespace toolbox {}

using namespace toolbox;  // NOLINT(google-global-names-in-headers): what this header is for
