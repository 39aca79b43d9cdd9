#pragma once
// A text file viewer: reads a file's lines into a text container through a file stream,
// sorts them (a line longer than 255 characters sorted whole, its pieces kept together),
// and shows them in a window that scrolls with the keys (arrows, PgUp, PgDn,
// Home, End) and with the mouse on its scroll bar (the arrows at either end, the track above
// or below the thumb, or the thumb dragged). Escape ends it.

#include <chrono>

#include "toolbox/Program.h"

class FileStreamObjectType;
class LineTextObjectType;

struct TextViewerTiming {
  // How long the left button is held on an arrow or the track before the action repeats,
  // and how often it repeats then.
  std::chrono::milliseconds RepeatDelay{400};
  std::chrono::milliseconds RepeatEvery{50};
};

// Adds the lines of S to T: a line ends at LF, a CR before it is dropped, tabs go to the
// next multiple of 8 columns, and a line longer than 255 characters goes on in the next
// element, as a piece of the same line. False when T ran out of room before the file ended.
bool ReadFileLines(FileStreamObjectType& S, LineTextObjectType& T);

// How much of a file's start is looked at to tell whether it is text.
constexpr unsigned TextTestBytes = 4096;
// False when S's first TextTestBytes bytes hold a NUL byte, which no text has. S is read
// from its start and left there.
bool LooksLikeText(FileStreamObjectType& S);

// Runs the viewer on File, a descriptor open for reading that it takes as its own, titled
// Name; after StartUnits. Answers the exit code, 0.
int TextViewerProgram(int File, const char* Name, TextViewerTiming Timing = {});
