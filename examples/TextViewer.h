#pragma once
// A text file viewer: reads a file's lines into a text container through a file stream,
// sorts them by their bytes (a line longer than 255 characters sorted whole, its pieces kept
// together), and shows them a line a row in a window that scrolls up and down with the keys
// (Up, Down, PgUp, PgDn, Ctrl with Home or End) and the mouse on its scroll bar (the arrows
// at either end, the track above or below the thumb, or the thumb dragged), and sideways
// with Left, Right, Ctrl with either, Home and End. A file of valid UTF-8 is shown a
// character a cell, in code page 437's glyph or a replacement; any other byte by byte.
// Escape ends it.

#include <chrono>

#include "toolbox/Program.h"

namespace toolbox {
class FileStreamObjectType;
}  // namespace toolbox
class LineTextObjectType;

struct TextViewerTiming {
  // How long the left button is held on an arrow or the track before the action repeats,
  // and how often it repeats then.
  std::chrono::milliseconds RepeatDelay{400};
  std::chrono::milliseconds RepeatEvery{50};
};

// What the bytes of a file's lines are: all ASCII, UTF-8 with characters beyond ASCII, or
// not valid UTF-8 (to be shown byte by byte).
enum class LineCharacters { Ascii, Utf8, Bytes };

// Adds the lines of S, from its position to the end of the file, to T, which starts empty:
// a line ends at LF, a CR before it is dropped, tabs go to the next multiple of 8 columns
// (of characters in UTF-8, else of bytes), and a line longer than 255 bytes goes on in the
// next element, as a piece of the same line. False when T ran out of room before the file
// ended. Found, when given, says what the bytes read are. A file found not to be UTF-8
// after a tab was counted in characters is read again from the start in bytes.
bool ReadFileLines(FileStreamObjectType& S, LineTextObjectType& T, LineCharacters* Found = nullptr);

// The glyph a file's character shows as: its own for ASCII, else the code page's glyph of
// that character, or ReplacementGlyph where the code page has none.
constexpr unsigned char ReplacementGlyph = 0xFE;  // the small square
unsigned char GlyphOf(char32_t Character);

// How much of a file's start is looked at to tell whether it is text.
constexpr unsigned TextTestBytes = 4096;
// False when S's first TextTestBytes bytes hold a NUL byte, which no text has. S is read
// from its start and left there.
bool LooksLikeText(FileStreamObjectType& S);

// Runs the viewer on File, a descriptor open for reading that it takes as its own, titled
// Name; after StartUnits. Answers the exit code, 0.
int TextViewerProgram(int File, const char* Name, TextViewerTiming Timing = {});
