#pragma once
// The mouse tester: shows the pointer's cell, the cells of the last left-button press and
// release, and the state of the left and right buttons, until both buttons are held down
// together or a key is waiting. Runs after StartUnits; answers the exit code, 0.

int MouseTestProgram();
